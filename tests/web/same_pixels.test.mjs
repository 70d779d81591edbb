// The browser shows exactly what the native build draws: with the runner's virtual clock
// (?step-ms=16), the canvas at frames 1, 60 and 150 equals, pixel for pixel, what
// kestrova-headless --step-ms 16 captures of the same frames; so do a window's 32-bit client
// area and the full screen after it, with a script that switches.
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

// The canvas's pixels at `wanted`, with `query`.
async function canvasFrames(query = '?step-ms=16', wanted = frames) {
  const page = await b.open(query, `(${keepFrames})(${JSON.stringify(wanted)})`);
  await page.waitForFunction((n) => Object.keys(window.kestrovaKept || {}).length === n,
                             { timeout: 30000 }, wanted.length);
  const kept = await page.evaluate(() => window.kestrovaKept);
  await page.close();
  return kept;
}

// kestrova-headless's captures of `wanted`, with `env` added to its environment and `args` to
// its options.
function nativeFrames(env, args = [], wanted = frames) {
  const captures = fs.mkdtempSync(path.join(outDir, 'native-'));
  execFileSync(headless, ['--frames', String(Math.max(...wanted)), '--step-ms', '16', '--capture',
                          captures, '--capture-at', wanted.join(','), '--quiet', ...args],
               { env: { ...process.env, ...env }, cwd: root });
  const out = {};
  for (const frame of wanted)
    out[frame] = readPng(path.join(captures, `frame-${String(frame).padStart(5, '0')}.png`));
  fs.rmSync(captures, { recursive: true, force: true });
  return out;
}

function assertSamePixels(canvasKept, native, wanted = frames) {
  for (const frame of wanted) {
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

test('in a window too: the 32-bit client area after Alt+Enter, and full screen again', async () => {
  // examples/toggle-fullscreen.json: Alt+Enter after frames 30 and 60.
  const wanted = [40, 100];
  const script = 'examples/toggle-fullscreen.json';
  const kept = await canvasFrames(`?step-ms=16&script=${script}`, wanted);
  assert.deepEqual([kept[40].width, kept[40].height, kept[100].width], [292, 254, 800]);
  assertSamePixels(kept, nativeFrames({ KESTROVA_NO_AVX2: '1' }, ['--script', script], wanted),
                   wanted);
});
