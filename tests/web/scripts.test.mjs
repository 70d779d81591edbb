// The runner's scripts play on the page as on the runner: with ?script= and ?step-ms=16 every
// example leaves the same events in the log (message boxes, trace lines, display modes, window
// changes, menu choices) as kestrova-headless --step-ms 16 gives for its first 150 frames.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { outDir, root, start, waitForState } from './browser.mjs';

const headless = process.env.KESTROVA_HEADLESS || path.join(root, 'build/default/bin/kestrova-headless');
const frames = 150;

let b;
before(async () => { b = await start(); });
after(async () => { await b?.stop(); });

// The runner's events up to its frame `frames`, without the frames themselves; ended: whether
// the program ended before.
function nativeEvents(script) {
  const log = path.join(outDir, `${path.basename(script, '.json')}.jsonl`);
  execFileSync(headless, ['--frames', String(frames), '--step-ms', '16', '--script', script,
                          '--log', log, '--quiet'], { cwd: root });
  const events = [];
  for (const line of fs.readFileSync(log, 'utf8').trim().split('\n')) {
    const e = JSON.parse(line);
    if (e.event === 'frame') {
      if (e.index >= frames) return { events, ended: false };
      continue;
    }
    events.push(e);
  }
  return { events, ended: true };
}

const examples = fs.readdirSync(path.join(root, 'examples'))
  .filter((f) => f.endsWith('.json') && !f.startsWith('machine')).sort();

test('every example script leaves the runner\'s events in the page\'s log', async () => {
  assert.ok(examples.length >= 5, `examples: ${examples}`);
  for (const example of examples) {
    const native = nativeEvents(`examples/${example}`);
    const page = await b.open(`?uncapped&step-ms=16&log&script=examples/${example}`);
    await waitForState(page, ['running', 'ended', 'failed']);
    // A message box the script does not answer gets its first button, as the runner gives it.
    const deadline = Date.now() + 60000;
    while (await page.evaluate((n) => window.kestrova.frames < n && window.kestrova.state === 'running',
                               frames)) {
      assert.ok(Date.now() < deadline, `${example}: the page did not reach frame ${frames}`);
      const box = await page.$('dialog.box[open] .buttons button');
      if (box) await box.click();
      else await new Promise((r) => setTimeout(r, 20));
    }
    const state = await page.evaluate(() => window.kestrova.state);
    const logged = await page.$$eval('#log-lines li', (lis) => lis.map((li) => li.textContent));
    await page.close();
    const shown = native.events.map((e) => {
      const rest = { ...e };
      delete rest.event;
      return `${e.event} ${JSON.stringify(rest)}`;
    });
    if (native.ended) {
      assert.equal(state, 'ended', `${example}: the program ends on the runner`);
      assert.deepEqual(logged, shown, example);
    } else {
      assert.equal(state, 'running', example);
      assert.deepEqual(logged.slice(0, shown.length), shown, example);
    }
  }
});
