// The browser build's own span kernels store what its SSE2 kernels store, byte for byte (the
// check program is built by the web build for node: tests/web/wasm_span_check.cpp).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { site } from './browser.mjs';

test('the WebAssembly span kernels agree with the SSE2 kernels', () => {
  const check = path.join(path.dirname(site), 'checks/wasm_span_check.js');
  assert.ok(fs.existsSync(check), `${check} is built with the site`);
  const run = spawnSync(process.execPath, [check], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stdout + run.stderr);
  assert.match(run.stdout, /^ok: 0 disagreement\(s\) in [1-9][0-9]* cases$/m);
});
