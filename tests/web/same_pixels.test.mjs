// The browser shows exactly what the native build draws: with the runner's virtual clock
// (?step-ms=16), the canvas at frames 1, 60 and 150 equals, pixel for pixel, what
// kestrova-headless --step-ms 16 captures of the same frames.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { outDir, root, start } from './browser.mjs';
import { readPng } from './png.mjs';

const frames = [1, 60, 150];
const headless = process.env.KESTROVA_HEADLESS || path.join(root, 'build/default/bin/kestrova-headless');

let b;
before(async () => { b = await start(); });
after(async () => { await b?.stop(); });

// Puts the canvas's pixels of the wanted frames aside as they are presented.
function keepFrames(wanted) {
  window.kestrovaKept = {};
  let api;
  Object.defineProperty(window, 'kestrova', {
    configurable: true,
    get: () => api,
    set: (value) => {
      api = value;
      api.onPresent.push((frame, canvas) => {
        if (!wanted.includes(frame)) return;
        const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
        let text = '';
        for (let i = 0; i < image.data.length; i += 0x8000)
          text += String.fromCharCode.apply(null, image.data.subarray(i, i + 0x8000));
        window.kestrovaKept[frame] = { width: canvas.width, height: canvas.height, rgba: btoa(text) };
      });
    },
  });
}

// The canvas's pixels at `frames`, with ?step-ms=16.
async function canvasFrames() {
  const page = await b.open('?step-ms=16', `(${keepFrames})(${JSON.stringify(frames)})`);
  await page.waitForFunction((n) => Object.keys(window.kestrovaKept || {}).length === n,
                             { timeout: 30000 }, frames.length);
  const kept = await page.evaluate(() => window.kestrovaKept);
  await page.close();
  return kept;
}

// kestrova-headless's captures of `frames`, with `env` added to its environment.
function nativeFrames(env) {
  const captures = fs.mkdtempSync(path.join(outDir, 'native-'));
  execFileSync(headless, ['--frames', '150', '--step-ms', '16', '--capture', captures,
                          '--capture-at', frames.join(','), '--quiet'],
               { env: { ...process.env, ...env } });
  const out = {};
  for (const frame of frames)
    out[frame] = readPng(path.join(captures, `frame-${String(frame).padStart(5, '0')}.png`));
  fs.rmSync(captures, { recursive: true, force: true });
  return out;
}

function assertSamePixels(canvasKept, native) {
  for (const frame of frames) {
    const kept = canvasKept[frame];
    const canvas = Buffer.from(kept.rgba, 'base64');
    const n = native[frame];
    assert.deepEqual([kept.width, kept.height], [n.width, n.height], `frame ${frame}: size`);
    let differing = 0, first = -1;
    for (let i = 0; i < canvas.length; i += 4) {
      if (canvas[i] !== n.rgba[i] || canvas[i + 1] !== n.rgba[i + 1] ||
          canvas[i + 2] !== n.rgba[i + 2] || canvas[i + 3] !== n.rgba[i + 3]) {
        if (first < 0) first = i / 4;
        ++differing;
      }
    }
    const where = first < 0 ? '' :
      ` (the first at x=${first % kept.width}, y=${Math.floor(first / kept.width)}: canvas ` +
      `${[...canvas.subarray(first * 4, first * 4 + 3)]}, native ` +
      `${[...n.rgba.subarray(first * 4, first * 4 + 3)]})`;
    assert.equal(differing, 0, `frame ${frame}: ${differing} pixels differ${where}`);
  }
}

let kept;
test('the canvas shows the native build\'s pixels at frames 1, 60 and 150', async () => {
  kept = await canvasFrames();
  // The browser build has the SSE2 kernels only (compiled to WebAssembly SIMD); the native
  // program draws with the same ones where it is told not to use AVX2.
  assertSamePixels(kept, nativeFrames({ KESTROVA_NO_AVX2: '1' }));
});

// The native AVX2 kernels are meant to round as the SSE2 ones do. Where they do not, this says
// where, without failing the run: the difference lies in the native build, not in the page.
test('the canvas shows the pixels of the native build\'s AVX2 kernels too', {
  todo: 'the native AVX2 path may differ from the SSE2 kernels by a rounding step',
}, async () => {
  assert.ok(kept, 'the canvas frames were taken');
  assertSamePixels(kept, nativeFrames({}));
});
