// Faults and bad input on the page: a fault script's message box appears with the exact caption,
// icon and text the native runner logs; a bad script, profile or parameter shows the message
// kestrova-headless gives, and nothing runs.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { serve } from '../../platform/host/web/serve.mjs';
import { here, outDir, pressAltEnter, root, site, sleep, start, waitForState } from './browser.mjs';

const headless = process.env.KESTROVA_HEADLESS || path.join(root, 'build/default/bin/kestrova-headless');

let b;
before(async () => { b = await start(); });
after(async () => { await b?.stop(); });

// kestrova-headless run from tests/web, so that file names in its messages read as the page's.
function runHeadless(args) {
  return spawnSync(headless, [...args, '--quiet'], { cwd: here, encoding: 'utf8' });
}

test('a fault script shows its message box on the page, with the exact text', async () => {
  const log = path.join(outDir, 'software-fallback.jsonl');
  runHeadless(['--frames', '5', '--script', 'fixtures/software-fallback.json', '--log', log]);
  const boxes = fs.readFileSync(log, 'utf8').trim().split('\n').map((l) => JSON.parse(l))
    .filter((e) => e.event === 'messagebox');
  assert.equal(boxes.length, 1);
  const expected = boxes[0];

  const page = await b.open('?log&script=fixtures/software-fallback.json');
  const box = await page.waitForSelector('dialog.box[open]');
  assert.deepEqual(await box.evaluate((d) => ({
    caption: d.querySelector('header').textContent,
    icon: d.querySelector('.icon')?.dataset.icon ?? 'none',
    text: d.querySelector('.text').textContent,
    buttons: [...d.querySelectorAll('.buttons button')].map((x) => x.textContent),
  })), { caption: expected.caption, icon: expected.icon, text: expected.text, buttons: ['OK'] });
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'OK');
  // Enter presses OK; the program goes on with the software device and draws.
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.querySelector('dialog.box'));
  await page.waitForFunction(() => window.kestrova.frames >= 3);
  const logged = await page.$$eval('#log-lines li[data-event="messagebox"]', (l) => l.map((x) => x.textContent));
  assert.equal(logged.length, 1);
  assert.equal(JSON.parse(logged[0].slice('messagebox '.length)).text, expected.text);
  await page.close();
});

// The page's message for the query `query`; nothing ran.
async function pageError(query) {
  const page = await b.open(query);
  assert.equal(await waitForState(page, ['failed', 'running']), 'failed');
  const message = await page.$eval('#error', (e) => e.textContent);
  assert.equal(await page.evaluate(() => window.kestrova.frames), 0);
  await page.close();
  return message;
}

test('a bad script or profile shows kestrova-headless\'s message, and nothing runs', async () => {
  fs.mkdirSync(path.join(here, 'fixtures'), { recursive: true });
  const cases = [
    ['--script', 'fixtures/bad-script.json', '?script=fixtures/bad-script.json'],
    ['--machine', 'fixtures/bad-machine.json', '?machine=fixtures/bad-machine.json'],
    ['--script', 'fixtures/no-such-script.json', '?script=fixtures/no-such-script.json'],
  ];
  for (const [option, file, query] of cases) {
    const native = runHeadless(['--frames', '1', option, file]);
    assert.equal(native.status, 2, `${file}: kestrova-headless exits with 2`);
    const line = native.stderr.trim().split('\n').pop();
    assert.ok(line.startsWith('kestrova-headless: '), line);
    assert.equal(await pageError(query), line.slice('kestrova-headless: '.length), query);
  }
});

test('a bad parameter is named, and nothing runs', async () => {
  assert.equal(await pageError('?script=../secret.json'),
               '?script=../secret.json: expected the path of a file on this site, such as ' +
               'examples/change-device.json');
  assert.equal(await pageError('?machine=https://example.org/m.json'),
               '?machine=https://example.org/m.json: expected the path of a file on this site, ' +
               'such as examples/machine.json');
});

// ?step-ms is read by the runner's option table: the page refuses what kestrova-headless refuses
// on its virtual clock, in the runner's words, and runs what it accepts.
test('?step-ms takes and refuses what kestrova-headless --step-ms does', async () => {
  for (const value of ['fast', '60001', '-1', '+16', ' 16', '1e3', '0x10', '']) {
    const native = runHeadless(['--frames', '1', '--step-ms', value]);
    assert.equal(native.status, 2, `kestrova-headless --step-ms '${value}' is refused`);
    const line = native.stderr.trim().split('\n')[0];
    const words = line.replace(/^kestrova-headless: --step-ms/, '?step-ms');
    assert.notEqual(words, line, line);
    assert.equal(await pageError(`?step-ms=${encodeURIComponent(value)}`), words, value);
  }
  // 0 would stop the virtual clock: the runner takes it only with --realtime, the page never.
  assert.equal(runHeadless(['--frames', '1', '--step-ms', '0']).status, 2);
  assert.equal(await pageError('?step-ms=0'),
               '?step-ms: expected milliseconds from 1 to 60000, got "0"');
  for (const value of ['000016', '60000', '1']) {
    assert.equal(runHeadless(['--frames', '1', '--step-ms', value]).status, 0, value);
    const page = await b.open(`?step-ms=${value}`);
    assert.equal(await waitForState(page, ['failed', 'running']), 'running', value);
    await page.close();
  }
});

test('a path that reaches outside the site through escaped dots is refused as "../" is', async () => {
  assert.equal(await pageError('?machine=examples/%252e%252e/examples/machine.json'),
               '?machine=examples/%2e%2e/examples/machine.json: expected the path of a file on ' +
               'this site, such as examples/machine.json');
  // The site under /app/, a profile beside it that the page must not read.
  const work = fs.mkdtempSync(path.join(outDir, 'outside-'));
  fs.copyFileSync(path.join(root, 'examples/machine.json'), path.join(work, 'secret.json'));
  const server = await serve({ '/app/': site, '/': work });
  try {
    const page = await b.browser.newPage();
    await page.goto(`${server.url}app/?script=%252E%252e/secret.json`);
    assert.equal(await waitForState(page, ['failed', 'running']), 'failed');
    assert.match(await page.$eval('#error', (e) => e.textContent), /expected the path of a file on this site/);
    await page.close();
  } finally {
    await new Promise((resolve) => server.close(resolve));
    fs.rmSync(work, { recursive: true, force: true });
  }
});

// The message box the page shows now: open, and on top where it stands.
const boxOnTop = (page) => page.evaluate(() => {
  const box = document.querySelector('dialog.box[open]');
  if (!box) return null;
  const r = box.getBoundingClientRect();
  return box.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));
});

test('a switch to full screen that fails shows its box over the page, and the browser stays out of full screen', async () => {
  const page = await b.open('?log&script=fixtures/switch-fails.json');
  await page.waitForFunction(() => window.kestrova.frames >= 10);
  await page.focus('#screen');
  await pressAltEnter(page);  // to the program's window
  await page.waitForFunction(() => window.kestrova.fullscreen === false);
  await page.focus('#screen');
  await pressAltEnter(page);  // full screen again: its display mode cannot be set
  await page.waitForSelector('dialog.box[open]');
  await sleep(500);
  assert.equal(await boxOnTop(page), true, 'the box is seen');
  assert.equal(await page.evaluate(() => document.fullscreenElement), null);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.querySelector('dialog.box'));
  await sleep(500);
  assert.deepEqual(await page.evaluate(() => [window.kestrova.fullscreen, document.fullscreenElement]),
                   [false, null]);
  await page.close();
});

test('a failed start-up shows its boxes in turn, and the end leaves the focus on "Start again"', async () => {
  const page = await b.open('?script=examples/failed-startup-switch.json');
  for (const icon of ['warning', 'error']) {
    await page.waitForSelector(`dialog.box[open] .icon[data-icon="${icon}"]`);
    assert.equal(await boxOnTop(page), true, `the ${icon} box is seen`);
    await page.keyboard.press('Enter');
  }
  assert.equal(await waitForState(page, ['ended']), 'ended');
  await page.waitForFunction(() => document.activeElement?.id === 'again', { timeout: 3000 });
  await page.keyboard.press('Enter');
  assert.equal(await waitForState(page, ['running']), 'running');
  await page.close();
});

test('a page whose script is slow to come stays "loading" until it is read, and then fails', async () => {
  const page = await b.browser.newPage();
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url().endsWith('/fixtures/bad-script.json')) setTimeout(() => request.continue(), 400);
    else request.continue();
  });
  await page.evaluateOnNewDocument(() => {
    window.statesSeen = [];
    setInterval(() => {
      const state = window.kestrova?.state;
      if (state && window.statesSeen.at(-1) !== state) window.statesSeen.push(state);
    }, 2);
  });
  await page.goto(`${b.server.url}?script=fixtures/bad-script.json`);
  await waitForState(page, ['failed']);
  assert.deepEqual(await page.evaluate(() => window.statesSeen), ['loading', 'failed']);
  await page.close();
});
