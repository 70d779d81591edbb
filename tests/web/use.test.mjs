// The page as a user meets it: full screen on Alt+Enter, the device dialog on F2, the menu bar
// and the context menu, and the end on Esc with its exit code.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { logLinesOf, openRunning, outDir, pressAltEnter, start, waitForState } from './browser.mjs';

let b, page;
before(async () => {
  b = await start();
  page = await openRunning(b);
});
after(async () => { await b?.stop(); });

const fullscreenElement = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
const altEnter = () => pressAltEnter(page);
const logLines = (kind) => logLinesOf(page, kind);

test('F2 opens the device dialog in the page; RGB Emulation and OK change the device', async () => {
  // The program starts in its 800x600x16 full-screen mode.
  await page.waitForFunction(() => window.kestrova.fullscreen === true);
  await page.focus('#screen');
  await page.keyboard.press('F2');
  const dialog = await page.waitForSelector('dialog.win[open]');
  assert.equal(await dialog.$eval('header', (h) => h.textContent), 'Change device');
  const devices = await dialog.$$eval('select[data-control="1000"] option', (os) => os.map((o) => o.text));
  assert.ok(devices.includes('RGB Emulation'), `devices: ${devices}`);
  assert.notEqual(await dialog.$eval('select[data-control="1000"]', (s) => s.selectedOptions[0].text),
                  'RGB Emulation');
  const modesBefore = (await logLines('displaymode')).length;
  await page.select('dialog.win select[data-control="1000"]', 'RGB Emulation');
  // The program hears of the choice and fills the dialog again; the page shows its answer.
  await page.waitForFunction(() => document.querySelector('dialog.win select[data-control="1000"]')
    ?.selectedOptions[0]?.text === 'RGB Emulation');
  await (await dialog.$('button[data-control="1"]')).click();
  await page.waitForFunction(() => !document.querySelector('dialog.win'));
  // The log shows the environment built anew on the new device, which runs in a window: the
  // display goes back to the desktop's mode.
  await page.waitForFunction((n) => document.querySelectorAll(
    '#log-lines li[data-event="displaymode"]').length > n, {}, modesBefore);
  assert.deepEqual((await logLines('displaymode')).slice(modesBefore),
                   ['displaymode {"bpp":32,"height":768,"width":1024}']);
  await page.waitForFunction(() => window.kestrova.fullscreen === false);
  // Asked again, the dialog names the device now in use.
  await page.focus('#screen');
  await page.keyboard.press('F2');
  const again = await page.waitForSelector('dialog.win[open]');
  assert.equal(await again.$eval('select[data-control="1000"]', (s) => s.selectedOptions[0].text),
               'RGB Emulation');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('dialog.win'));
});

test('Alt+Enter enters full screen on the canvas and leaves it again', async () => {
  await page.focus('#screen');
  await page.waitForSelector('#menubar:not([hidden]) button');
  assert.equal(await page.$eval('#caption', (e) => e.hidden ? null : e.textContent), 'Kestrova');
  assert.equal(await fullscreenElement(), null);

  await altEnter();
  await page.waitForFunction(() => window.kestrova.fullscreen === true && !!document.fullscreenElement);
  assert.equal(await fullscreenElement(), 'screen');
  // The canvas shows the whole display mode, scaled to the screen with its aspect kept.
  await page.waitForFunction(() => document.getElementById('screen').width === window.kestrova.display.width);
  assert.deepEqual(await page.$eval('#screen', (c) => [c.height, getComputedStyle(c).objectFit]),
                   [await page.evaluate(() => window.kestrova.display.height), 'contain']);

  // The context menu shows above the full-screen canvas, and its items take clicks there: the
  // first one twice (the animation stops and starts again), as the log's menu events say.
  for (let i = 0; i < 2; ++i) {
    const menus = (await logLines('menu')).length;
    await page.mouse.click(640, 430, { button: 'right' });
    const item = await page.waitForSelector('.menu li[role="menuitem"]');
    const id = await item.evaluate((li) => Number(li.dataset.id));
    await item.click();
    await page.waitForFunction(() => !document.querySelector('.menu'));
    await page.waitForFunction((n) => document.querySelectorAll('#log-lines li[data-event="menu"]')
      .length > n, {}, menus);
    assert.match((await logLines('menu')).at(-1), new RegExp(`"command":${id}\\b`));
  }

  await altEnter();
  await page.waitForFunction(() => window.kestrova.fullscreen === false && !document.fullscreenElement);
  await page.waitForSelector('#menubar:not([hidden]) button');
});

test('the menu bar opens by its access letter and is worked with the keyboard', async () => {
  await page.focus('#screen');
  const bar = await page.$$eval('#menubar button', (bs) => bs.map((b) => b.textContent));
  assert.ok(bar.length >= 1, 'the window shows its menu bar');
  const letter = await page.$eval('#menubar button u', (u) => u.textContent);
  await page.keyboard.down('Alt');
  await page.keyboard.press(letter.toLowerCase());
  await page.keyboard.up('Alt');
  await page.waitForSelector('.menu li[role="menuitem"]');
  assert.equal(await page.$eval('#menubar button', (b) => b.getAttribute('aria-expanded')), 'true');
  // Down moves to the next item; Esc closes the menu, a second Esc leaves the bar and gives the
  // keys back to the canvas.
  const first = await page.$eval('.menu li.active', (li) => li.dataset.id);
  await page.keyboard.press('ArrowDown');
  assert.notEqual(await page.$eval('.menu li.active', (li) => li.dataset.id), first);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('.menu'));
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('#menubar button.lit'));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
});

test('F1 opens the About dialog; Enter presses its default button and the keys go back to the canvas', async () => {
  await page.focus('#screen');
  await page.keyboard.press('F1');
  const dialog = await page.waitForSelector('dialog.win[open]');
  const def = await dialog.$eval('button.default', (b) => b.textContent);
  assert.equal(await page.evaluate(() => document.activeElement.textContent), def);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.querySelector('dialog.win'));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
});

test('a right click opens the context menu, Esc closes it', async () => {
  await page.waitForFunction(() => window.kestrova.frames > 0);
  const box = await (await page.$('#screen')).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2, { button: 'right' });
  const menu = await page.waitForSelector('.menu');
  const items = await menu.$$eval('li[role="menuitem"]', (lis) => lis.map((li) => li.textContent));
  assert.ok(items.length >= 2, `items: ${items}`);
  await page.screenshot({ path: path.join(outDir, 'page.png') });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('.menu'));
});

test('Esc ends the program; the page shows exit code 0 and offers to start again', async () => {
  await page.focus('#screen');
  await page.keyboard.press('Escape');
  assert.equal(await waitForState(page, ['ended']), 'ended');
  assert.equal(await page.evaluate(() => window.kestrova.exitCode), 0);
  assert.equal(await page.$eval('#status', (s) => s.textContent),
               'The program ended with exit code 0.Start again');
  assert.deepEqual(await logLines('exit'), ['exit {"code":0}']);
  // The browser's own meaning of these keys (help, find, menus, full screen) stays out of the way
  // while the canvas has the focus.
  const prevented = await page.evaluate(() => [['F1'], ['F2'], ['F10'], ['AltLeft', 'Alt'],
    ['Enter', 'Enter', true]].map(([code, key = code, altKey = false]) => {
    const e = new KeyboardEvent('keydown', { code, key, altKey, cancelable: true, bubbles: true });
    document.getElementById('screen').dispatchEvent(e);
    return e.defaultPrevented;
  }));
  assert.deepEqual(prevented, [true, true, true, true, true]);
  await page.click('#again');
  await waitForState(page, ['running']);
  await page.waitForFunction(() => window.kestrova.frames >= 1);
});
