// The browser build's stand-ins for SSE operations give what the instructions give (the check
// program is built by the web build for node: tests/web/wasm_sse2_check.cpp).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { site } from './browser.mjs';

test('the SSE stand-ins of the browser build agree with the instructions', () => {
  const check = path.join(path.dirname(site), 'checks/wasm_sse2_check.js');
  assert.ok(fs.existsSync(check), `${check} is built with the site`);
  const run = spawnSync(process.execPath, [check], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stdout + run.stderr);
  assert.match(run.stdout, /^ok: 0 disagreement\(s\)$/m);
});
