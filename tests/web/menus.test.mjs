// The program's menus in the page as on the desktop: the menu bar's loop holds the program (its
// animation pauses) while a menu is open; F10 or a lone Alt lights the first title, Down or Enter
// opens it, Esc closes one level at a time; one title lit at a time; a menu placed to stay on
// the screen; and once the program has ended, its window's bar is gone.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openRunningInWindow, sleep, start, waitForState } from './browser.mjs';

let b, page;
before(async () => {
  b = await start();
  // In the program's window: its menu bar shows.
  page = await openRunningInWindow(b);
});
after(async () => { await b?.stop(); });

// The titles as the page shows them: [text, lit, expanded], and whether a drop-down is open.
const bar = () => page.evaluate(() => ({
  titles: [...document.querySelectorAll('#menubar button')].map((b) => [
    b.textContent, getComputedStyle(b).backgroundColor !== getComputedStyle(document.getElementById('menubar')).backgroundColor,
    b.getAttribute('aria-expanded') === 'true']),
  open: !!document.querySelector('.menu'),
}));
const framesIn = async (ms) => {
  const f0 = await page.evaluate(() => window.kestrova.frames);
  await sleep(ms);
  return (await page.evaluate(() => window.kestrova.frames)) - f0;
};

test('an open menu holds the program: the animation pauses, and goes on once it closes', async () => {
  assert.ok(await framesIn(300) > 3, 'the demo animates');
  await page.click('#menubar button:first-child');
  await page.waitForSelector('.menu li[role="menuitem"]');
  await sleep(150);
  assert.equal(await framesIn(500), 0, 'no frame while the menu is open');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('.menu'));
  assert.ok(await framesIn(500) > 3, 'the demo animates again');
});

test('one title is lit at a time: File open, the pointer over Help opens Help alone', async () => {
  await page.click('#menubar button:first-child');
  await page.waitForSelector('.menu li[role="menuitem"]');
  const help = await page.$('#menubar button:last-child');
  await help.hover();
  await page.waitForFunction(() => document.querySelector('#menubar button:last-child')
    .getAttribute('aria-expanded') === 'true');
  const { titles } = await bar();
  assert.deepEqual(titles, [['File', false, false], ['Help', true, true]]);
  await page.keyboard.press('ArrowLeft');  // the keys move along the bar as well
  await page.waitForFunction(() => document.querySelector('#menubar button:first-child')
    .getAttribute('aria-expanded') === 'true');
  assert.deepEqual((await bar()).titles, [['File', true, true], ['Help', false, false]]);
  await page.mouse.click(5, 850);  // beside the menus: they close
  await page.waitForFunction(() => !document.querySelector('.menu'));
  assert.deepEqual((await bar()).titles, [['File', false, false], ['Help', false, false]]);
});

test('F10 or a lone Alt lights the first title; Down or Enter opens it; Esc closes one level at a time', async () => {
  const ways = [
    ['F10', () => page.keyboard.press('F10'), 'ArrowDown'],
    ['Alt', () => page.keyboard.press('Alt'), 'Enter'],
  ];
  for (const [key, enter, opener] of ways) {
    await page.focus('#screen');
    await enter();
    await page.waitForFunction(() => document.querySelector('#menubar button.lit'));
    assert.deepEqual(await bar(), { titles: [['File', true, false], ['Help', false, false]], open: false }, key);
    await page.keyboard.press(opener);
    await page.waitForSelector('.menu li.active');
    assert.deepEqual(await bar(), { titles: [['File', true, true], ['Help', false, false]], open: true }, key);
    await page.keyboard.press('Escape');  // the drop-down closes, its title stays lit
    await page.waitForFunction(() => !document.querySelector('.menu'));
    assert.deepEqual(await bar(), { titles: [['File', true, false], ['Help', false, false]], open: false }, key);
    await page.keyboard.press('Escape');  // out of the menus, the keys back with the program
    await page.waitForFunction(() => !document.querySelector('#menubar button.lit'));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', key);
    assert.ok(await framesIn(400) > 3, `${key}: the demo animates again`);
  }
});

test('a context menu near the corner of a small page opens where it stays on the screen', async () => {
  await page.setViewport({ width: 400, height: 300 });
  await sleep(200);
  const box = await (await page.$('#screen')).boundingBox();
  const x = Math.min(300, box.x + box.width - 2), y = Math.min(290, box.y + box.height - 2);
  await page.mouse.click(x, y, { button: 'right' });
  const menu = await page.waitForSelector('.menu');
  const r = await menu.evaluate((m) => m.getBoundingClientRect().toJSON());
  assert.ok(r.left >= 0 && r.top >= 0 && r.right <= 400 && r.bottom <= 300, JSON.stringify(r));
  // Its last item is in reach.
  const last = await page.$('.menu li[role="menuitem"]:last-of-type');
  const at = await last.boundingBox();
  assert.ok(at.y + at.height <= 300, JSON.stringify(at));
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('.menu'));
  await page.setViewport({ width: 1280, height: 860 });
});

test('once the program has ended, its window has no caption, menu bar or grips to work', async () => {
  await page.focus('#screen');
  await page.keyboard.press('Escape');
  assert.equal(await waitForState(page, ['ended']), 'ended');
  assert.deepEqual(await page.evaluate(() => ['#caption', '#menubar', '.grip[data-edge="corner"]']
    .map((q) => getComputedStyle(document.querySelector(q)).display)), ['none', 'none', 'none']);
  await page.focus('#screen');
  await page.keyboard.press('F10');
  await sleep(200);
  assert.equal(await page.evaluate(() => !!document.querySelector('.menu, #menubar button.lit')), false);
});
