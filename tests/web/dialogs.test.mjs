// The program's dialogs in the page as a person works them: a check box shows the program's
// answer, every static text of a template shows (many share one id), keys pressed before the
// dialog is on the page still reach it, access letters act, and Esc closes one level at a time.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { logLinesOf, openRunningInWindow, sleep, start } from './browser.mjs';

let b, page;
before(async () => {
  b = await start();
  // In the program's window: the device dialog offers its mode list and the window box there.
  page = await openRunningInWindow(b);
});
after(async () => { await b?.stop(); });

const dialogOpen = () => page.evaluate(() => !!document.querySelector('dialog.win[open]'));

async function openDeviceDialog() {
  await page.focus('#screen');
  await page.keyboard.press('F2');
  await page.waitForSelector('dialog.win[open] select');
}
async function closeDialog() {
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('dialog.win'));
}
// The "Run in a window" box and the mode list as the page shows them.
const windowBox = () => page.evaluate(() => {
  const d = document.querySelector('dialog.win[open]');
  const label = [...d.querySelectorAll('label')].find((l) => /Run in a window/.test(l.textContent));
  const lists = d.querySelectorAll('select');
  return { ticked: label.querySelector('input').checked, modesEnabled: !lists[1].disabled };
});

test('clearing "Run in a window" shows the box cleared, and OK keeps the program in its window', async () => {
  const ways = [
    ['a click on the box', () => page.click('dialog.win[open] label:has(input) input')],
    ['a click on its label', async () => {
      const label = await page.evaluateHandle(() => [...document.querySelectorAll('dialog.win[open] label')]
        .find((l) => /Run in a window/.test(l.textContent)).querySelector('span'));
      await label.click();
    }],
    ['Space on the box', async () => {
      await page.focus('dialog.win[open] label:has(input) input');
      await page.keyboard.press('Space');
    }],
  ];
  for (const [how, toggle] of ways) {
    await openDeviceDialog();
    assert.deepEqual(await windowBox(), { ticked: true, modesEnabled: false }, how);
    await toggle();
    // The program clears the box and enables the mode list; the page shows both, and stays so.
    await page.waitForFunction(() => !document.querySelector('dialog.win[open] select:nth-of-type(2)')
      ?.disabled);
    await sleep(200);
    assert.deepEqual(await windowBox(), { ticked: false, modesEnabled: true }, how);
    await closeDialog();
  }
  // Cleared and then ticked again, OK leaves the program in its window.
  await openDeviceDialog();
  await page.click('dialog.win[open] label:has(input) input');
  await page.waitForFunction(() => !document.querySelector('dialog.win[open] label:has(input) input').checked);
  await page.click('dialog.win[open] label:has(input) input');
  await page.waitForFunction(() => document.querySelector('dialog.win[open] label:has(input) input').checked);
  const modes = (await logLinesOf(page, 'displaymode')).length;
  await page.click('dialog.win[open] button.default');
  await page.waitForFunction(() => !document.querySelector('dialog.win'));
  await sleep(300);
  assert.equal(await page.evaluate(() => window.kestrova.fullscreen), false);
  assert.deepEqual((await logLinesOf(page, 'displaymode')).slice(modes).filter((l) => /"bpp":16/.test(l)), []);
});

test('F1 shows every line of the About box', async () => {
  await page.focus('#screen');
  await page.keyboard.press('F1');
  const dialog = await page.waitForSelector('dialog.win[open]');
  const texts = await dialog.$$eval('.client > span', (spans) => spans.map((s) => s.textContent));
  assert.deepEqual(texts, ['Kestrova', 'A wall, a cone and a cube under an orbiting camera.',
                           'Press any key to end it.']);
  // No static text of the device dialog runs onto a third line.
  await closeDialog();
  await openDeviceDialog();
  const heights = await page.$$eval('dialog.win[open] .client > span', (spans) => spans.map((s) => {
    const lines = s.firstChild.getClientRects();
    return [s.textContent, new Set([...lines].map((r) => Math.round(r.top))).size];
  }));
  for (const [text, lines] of heights) assert.ok(lines <= 2, `"${text}" takes ${lines} lines`);
  await closeDialog();
});

test('keys pressed before the dialog reaches the page go to the dialog: F2 then Esc at once cancels it', async () => {
  await page.focus('#screen');
  await page.keyboard.press('F2');
  await page.keyboard.press('Escape');
  await sleep(500);
  assert.equal(await page.evaluate(() => window.kestrova.state), 'running');
  assert.equal(await dialogOpen(), false);
});

test('an access letter acts on its control, with or without Alt', async () => {
  for (const press of [async () => page.keyboard.press('w'), async () => {
    await page.keyboard.down('Alt');
    await page.keyboard.press('w');
    await page.keyboard.up('Alt');
  }]) {
    await openDeviceDialog();
    // The focus is on the default button: the letter is the dialog's.
    await page.focus('dialog.win[open] button.default');
    await press();
    await page.waitForFunction(() => !document.querySelector('dialog.win[open] label:has(input) input').checked);
    // "&Device:" takes the focus to its list.
    await page.keyboard.down('Alt');
    await page.keyboard.press('d');
    await page.keyboard.up('Alt');
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'SELECT');
    await closeDialog();
  }
  assert.equal(await page.evaluate(() => window.kestrova.state), 'running');
});

test('Esc on the open device list closes the list; the next Esc cancels the dialog', async () => {
  const opens = [
    ['Alt+Down', async () => {
      await page.focus('dialog.win[open] select');
      await page.keyboard.down('Alt');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.up('Alt');
    }],
    ['a click', () => page.click('dialog.win[open] select')],
  ];
  for (const [how, open] of opens) {
    await openDeviceDialog();
    await open();
    await page.waitForFunction(() => document.querySelector('dialog.win[open] select').matches(':open'));
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('dialog.win[open] select').matches(':open'));
    await sleep(200);
    assert.equal(await dialogOpen(), true, `${how}: the dialog stays`);
    await closeDialog();
  }
});
