// Faults and bad input on the page: a fault script's message box appears with the exact caption,
// icon and text the native runner logs; a bad script, profile or parameter shows the message
// kestrova-headless gives, and nothing runs.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { here, outDir, root, start, waitForState } from './browser.mjs';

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
  assert.equal(await pageError('?step-ms=fast'), '?step-ms=fast: expected milliseconds from 0 to 60000');
  assert.equal(await pageError('?script=../secret.json'),
               '?script=../secret.json: expected the path of a file on this site, such as ' +
               'examples/change-device.json');
  assert.equal(await pageError('?machine=https://example.org/m.json'),
               '?machine=https://example.org/m.json: expected the path of a file on this site, ' +
               'such as examples/machine.json');
});
