// The browser build draws textures exactly as the native build does: the same table of textured
// scenes (tests/web/textured_pixels_check.cpp) gives the same digest for every scene, native and
// compiled for node by the web build.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { root, site } from './browser.mjs';

const native =
  process.env.KESTROVA_TEXTURED_CHECK || path.join(root, 'build/default/bin/textured_pixels_check');

test('textured scenes give the native build’s pixels', () => {
  const check = path.join(path.dirname(site), 'checks/textured_pixels_check.js');
  assert.ok(fs.existsSync(check), `${check} is built with the site`);
  assert.ok(fs.existsSync(native), `${native} is built by the native build`);
  const web = spawnSync(process.execPath, [check], { encoding: 'utf8' });
  const own = spawnSync(native, [], { encoding: 'utf8' });
  assert.equal(own.status, 0, own.stdout + own.stderr);
  assert.equal(web.status, 0, web.stdout + web.stderr);
  assert.match(own.stdout, /^ok: [1-9][0-9]* scenes$/m);
  const nativeLines = own.stdout.trim().split('\n');
  const webLines = web.stdout.trim().split('\n');
  assert.equal(webLines.length, nativeLines.length);
  const differing = nativeLines.filter((line, i) => line !== webLines[i]);
  assert.deepEqual(differing, [], `${differing.length} scene(s) differ`);
});
