// The program's window in the page as a person expects it: full screen ended by the browser
// itself (its Esc) takes the program back to its window, and Alt+Enter enters it again; the
// pointer over the canvas is the program's cursor; the grips size the window as its frame does,
// and the program draws at the new size exactly as the native runner draws a window of that size.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  here, logLinesOf, openRunningInWindow, outDir, pressAltEnter, root, sleep, start,
} from './browser.mjs';
import { readPng } from './png.mjs';

const headless = process.env.KESTROVA_HEADLESS || path.join(root, 'build/default/bin/kestrova-headless');
const desktopMode = 'displaymode {"bpp":32,"height":768,"width":1024}';

let b, page;
before(async () => {
  b = await start();
  page = await openRunningInWindow(b);
});
after(async () => { await b?.stop(); });

const altEnter = () => pressAltEnter(page);
const logLines = (kind) => logLinesOf(page, kind);
const lastWindowEvent = async () => (await logLines('window')).at(-1);

async function enterFullscreen() {
  await page.focus('#screen');
  await altEnter();
  await page.waitForFunction(() => window.kestrova.fullscreen === true &&
                             document.fullscreenElement?.id === 'screen');
}
// What the browser's own Esc does: full screen ends without the program asking.
async function browserLeavesFullscreen() {
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => !document.fullscreenElement);
}
async function assertBackInWindow(windowBefore, modesBefore) {
  await page.waitForFunction(() => window.kestrova.fullscreen === false);
  // The display is the desktop's again, and the window has its frame and place back.
  assert.deepEqual((await logLines('displaymode')).slice(modesBefore).at(-1), desktopMode);
  await page.waitForFunction((w) => [...document.querySelectorAll(
    '#log-lines li[data-event="window"]')].at(-1).textContent === w, {}, windowBefore);
  await page.waitForSelector('#menubar:not([hidden]) button');
  assert.equal(await page.$eval('#caption', (e) => e.hidden ? null : e.textContent), 'Kestrova');
  assert.equal(await page.evaluate(() => document.fullscreenElement), null);
}

test('full screen ended by the browser takes the program back to its window; Alt+Enter enters again', async () => {
  for (let round = 0; round < 3; ++round) {
    const windowBefore = await lastWindowEvent();
    const modesBefore = (await logLines('displaymode')).length;
    await enterFullscreen();
    // The window took its full-screen style; the page shows no frame to drag.
    await page.waitForFunction((w) => [...document.querySelectorAll(
      '#log-lines li[data-event="window"]')].at(-1).textContent !== w, {}, windowBefore);
    assert.equal(await page.$eval('.grip[data-edge="corner"]', (g) => g.hidden), true);
    await browserLeavesFullscreen();
    await assertBackInWindow(windowBefore, modesBefore);
    assert.deepEqual((await logLines('displaymode')).slice(modesBefore),
                     ['displaymode {"bpp":16,"height":600,"width":800}', desktopMode],
                     `round ${round + 1}: into the program's mode and back to the desktop's`);
  }
});

// The program takes its full-screen key only in its own loop: given to an open menu or dialog,
// Alt+Enter would choose an item or press the default button.
const openUis = [
  {
    name: 'the context menu',
    open: async () => {
      await page.mouse.click(640, 430, { button: 'right' });
      await page.waitForSelector('.menu li[role="menuitem"]');
    },
    isOpen: () => page.evaluate(() => !!document.querySelector('.menu')),
  },
  {
    name: 'the device dialog',
    open: async () => {
      await page.keyboard.press('F2');
      await page.waitForSelector('dialog.win[open]');
    },
    isOpen: () => page.evaluate(() => !!document.querySelector('dialog.win[open]')),
  },
];
for (const ui of openUis) {
  test(`full screen ended by the browser with ${ui.name} open: the program goes back to its window when it closes`, async () => {
    const windowBefore = await lastWindowEvent();
    const modesBefore = (await logLines('displaymode')).length;
    const menusBefore = (await logLines('menu')).length;
    await enterFullscreen();
    await ui.open();
    await browserLeavesFullscreen();
    await sleep(300);  // the program's loops go round meanwhile
    assert.equal(await ui.isOpen(), true, `${ui.name} is still open`);
    assert.equal(await page.evaluate(() => window.kestrova.fullscreen), true);
    await page.keyboard.press('Escape');
    await assertBackInWindow(windowBefore, modesBefore);
    // Nothing was chosen on the way: no command, no other device or mode.
    assert.deepEqual((await logLines('menu')).slice(menusBefore).filter((l) => !/"command":0\b/.test(l)), []);
    assert.deepEqual((await logLines('displaymode')).slice(modesBefore),
                     ['displaymode {"bpp":16,"height":600,"width":800}', desktopMode]);
  });
}

// Moves the pointer over the middle of the program's client area, wherever the canvas shows it.
async function pointAtClientArea() {
  const at = await page.evaluate(() => {
    const [l, t, r, b] = window.kestrova.window.client;
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const scale = Math.min(box.width / canvas.width, box.height / canvas.height);
    const x0 = box.left + (box.width - canvas.width * scale) / 2;
    const y0 = box.top + (box.height - canvas.height * scale) / 2;
    // The canvas shows the client area in a window, the whole display in full screen.
    const origin = document.fullscreenElement ? [0, 0] : [l, t];
    return { x: x0 + ((l + r) / 2 - origin[0]) * scale, y: y0 + ((t + b) / 2 - origin[1]) * scale };
  });
  await page.mouse.move(at.x, at.y);
  await page.mouse.move(at.x + 4, at.y + 4);
}

test('the pointer over the canvas is the program\'s cursor: the arrow in its window, none in full screen', async () => {
  const waitCursor = (want) => page.waitForFunction(
    (w) => getComputedStyle(document.getElementById('screen')).cursor === w, {}, want);
  await pointAtClientArea();
  await waitCursor('default');

  await enterFullscreen();
  await pointAtClientArea();
  await waitCursor('none');

  await altEnter();
  await page.waitForFunction(() => window.kestrova.fullscreen === false && !document.fullscreenElement);
  await page.waitForSelector('#menubar:not([hidden]) button');
  await pointAtClientArea();
  await waitCursor('default');
  // Off the canvas the page's own pointer takes over again.
  const box = await (await page.$('#screen')).boundingBox();
  await page.mouse.move(box.x + box.width + 200, box.y + box.height + 200);
  await waitCursor('auto');
  assert.equal(await page.$eval('#screen', (c) => c.style.cursor), '');
});

// Drags of the grips: by how much, and the outer size the window then has. The window keeps its
// minimum tracking size (100 x 100) however far it is dragged in.
const drags = [
  { edge: 'corner', dx: 150, dy: 90 },
  { edge: 'right', dx: -80, dy: 40 },
  { edge: 'bottom', dx: 30, dy: -60 },
  { edge: 'corner', dx: -2000, dy: -2000 },
  { edge: 'corner', dx: 240, dy: 200 },
];
test('the grips size the window as its frame does; the canvas follows the client area', async () => {
  await page.waitForFunction(() => window.kestrova.fullscreen === false && window.kestrova.window);
  for (const drag of drags) {
    const before = await page.evaluate(() => window.kestrova.window);
    const [l, t, r, bottom] = before.outer;
    const width = drag.edge === 'bottom' ? r - l : Math.max(100, r - l + drag.dx);
    const height = drag.edge === 'right' ? bottom - t : Math.max(100, bottom - t + drag.dy);
    const grip = await (await page.$(`.grip[data-edge="${drag.edge}"]`)).boundingBox();
    const x = grip.x + grip.width / 2, y = grip.y + grip.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let i = 1; i <= 8; ++i) await page.mouse.move(x + drag.dx * i / 8, y + drag.dy * i / 8);
    await page.mouse.up();
    const label = `${drag.edge} by ${drag.dx}, ${drag.dy}`;
    await page.waitForFunction((w, h) => {
      const o = window.kestrova.window?.outer;
      return o && o[2] - o[0] === w && o[3] - o[1] === h;
    }, {}, width, height);
    const after = await page.evaluate(() => window.kestrova.window);
    assert.deepEqual(after.outer, [l, t, l + width, t + height], label);
    assert.match(await lastWindowEvent(), new RegExp(`"rect":\\[${l},${t},${l + width},${t + height}\\]`),
                 label);
    // The canvas shows the new client area once the program has drawn at its size.
    const [cl, ct, cr, cb] = after.client;
    await page.waitForFunction((w, h) => {
      const c = document.getElementById('screen');
      return c.width === w && c.height === h;
    }, {}, cr - cl, cb - ct);
    // The keys stay with the program.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', label);
  }
});

// The canvas's pixels of the frame `wanted` frames from now.
async function frameFromNow(p, wanted) {
  return p.evaluate((n) => new Promise((resolve) => {
    const target = window.kestrova.frames + n;
    window.kestrova.onPresent.push((frame, canvas) => {
      if (frame !== target) return;
      const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      let text = '';
      for (let i = 0; i < image.data.length; i += 0x8000)
        text += String.fromCharCode.apply(null, image.data.subarray(i, i + 0x8000));
      resolve({ frame, width: canvas.width, height: canvas.height, rgba: btoa(text) });
    });
  }), wanted);
}

test('after a drag of its grip the program draws at the new size, as the runner draws that window', async () => {
  // fixtures/still-window.json: the window at frame 5, the animation stopped at frame 10, so
  // that the picture depends on the window's size alone.
  const fixture = path.join(here, 'fixtures/still-window.json');
  const p = await b.open('?step-ms=16&script=fixtures/still-window.json');
  await p.waitForFunction(() => window.kestrova?.frames >= 20 && window.kestrova.fullscreen === false &&
                          window.kestrova.window);
  const [l, t, r, bottom] = await p.evaluate(() => window.kestrova.window.outer);
  const grip = await (await p.$('.grip[data-edge="corner"]')).boundingBox();
  const x = grip.x + grip.width / 2, y = grip.y + grip.height / 2;
  await p.mouse.move(x, y);
  await p.mouse.down();
  for (let i = 1; i <= 6; ++i) await p.mouse.move(x + 25 * i, y + 15 * i);
  await p.mouse.up();
  const width = r - l + 150, height = bottom - t + 90;
  await p.waitForFunction((w, h) => {
    const o = window.kestrova.window.outer;
    return o[2] - o[0] === w && o[3] - o[1] === h;
  }, {}, width, height);
  // Well after the change, when the frame-rate line has been measured again.
  const kept = await frameFromNow(p, 150);
  await p.close();

  const script = JSON.parse(fs.readFileSync(fixture, 'utf8'));
  script.steps.push({ frame: 30, do: 'size', w: width, h: height });
  const work = fs.mkdtempSync(path.join(outDir, 'native-size-'));
  fs.writeFileSync(path.join(work, 'script.json'), JSON.stringify(script));
  execFileSync(headless, ['--frames', String(kept.frame), '--step-ms', '16', '--capture', work,
                          '--capture-at', String(kept.frame), '--quiet', '--script',
                          path.join(work, 'script.json')],
               { env: { ...process.env, KESTROVA_NO_AVX2: '1' }, cwd: root });
  const native = readPng(path.join(work, `frame-${String(kept.frame).padStart(5, '0')}.png`));
  fs.rmSync(work, { recursive: true, force: true });

  assert.deepEqual([kept.width, kept.height], [native.width, native.height]);
  const canvas = Buffer.from(kept.rgba, 'base64');
  let differing = 0;
  for (let i = 0; i < canvas.length; ++i) if (canvas[i] !== native.rgba[i]) ++differing;
  assert.equal(differing, 0, `${differing} bytes of frame ${kept.frame} differ from the runner's`);
});
