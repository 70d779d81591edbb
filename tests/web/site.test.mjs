// The site as a browser loads it: every request answered (a favicon too), the files sent
// compressed to a browser that takes gzip and as they are to one that does not, the hidden menu
// bar taking no room, and message-box icons drawn without any font.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import zlib from 'node:zlib';

import { serve } from '../../platform/host/web/serve.mjs';
import { outDir, site, start, waitForState } from './browser.mjs';
import { readPng } from './png.mjs';

let b;
before(async () => { b = await start(); });
after(async () => { await b?.stop(); });

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('a load asks for nothing the site lacks, a favicon included', async () => {
  const page = await b.browser.newPage();
  const answers = [];
  page.on('response', (r) => answers.push([r.url(), r.status(), r.headers()['content-type']]));
  await page.goto(b.server.url, { waitUntil: 'load' });
  await waitForState(page, ['running']);
  await page.waitForFunction(() => window.kestrova.frames >= 3);
  const icon = await page.$eval('link[rel="icon"]', (l) => l.href);
  const favicon = await get(icon);
  assert.deepEqual([favicon.status, favicon.headers['content-type']], [200, 'image/svg+xml']);
  assert.deepEqual(answers.filter(([, status]) => status >= 400), []);
  // The program starts in its full-screen mode: no menu bar, and no strip of it left in the page.
  assert.deepEqual(await page.evaluate(() => {
    const bar = document.getElementById('menubar');
    return [bar.hidden, bar.getBoundingClientRect().height];
  }), [true, 0]);
  await page.close();
});

test('the files go compressed to a browser that takes gzip, and as they are to one that does not', async () => {
  for (const file of ['kestrova.wasm', 'kestrova.js', 'index.html', 'page.js', 'page.css',
                      'examples/machine.json']) {
    const original = fs.readFileSync(path.join(site, file));
    const packed = await get(b.server.url + file, { 'Accept-Encoding': 'gzip, deflate, br' });
    assert.equal(packed.status, 200, file);
    assert.equal(packed.headers['content-encoding'], 'gzip', file);
    assert.equal(packed.headers.vary, 'Accept-Encoding', file);
    assert.ok(packed.body.length < original.length, `${file}: ${packed.body.length} bytes sent`);
    assert.ok(zlib.gunzipSync(packed.body).equals(original), file);
    for (const accept of [undefined, 'identity', 'gzip;q=0']) {
      const plain = await get(b.server.url + file, accept ? { 'Accept-Encoding': accept } : {});
      assert.equal(plain.headers['content-encoding'], undefined, `${file}, ${accept}`);
      assert.ok(plain.body.equals(original), `${file}, ${accept}`);
    }
  }
  // A compressed copy older than its file is not sent: the file is.
  const work = fs.mkdtempSync(path.join(outDir, 'stale-'));
  fs.writeFileSync(path.join(work, 'a.json'), '{"old": true}');
  fs.writeFileSync(path.join(work, 'a.json.gz'), zlib.gzipSync('{"old": true}'));
  const past = new Date(Date.now() - 60000);
  fs.utimesSync(path.join(work, 'a.json.gz'), past, past);
  fs.writeFileSync(path.join(work, 'a.json'), '{"new": true}');
  const server = await serve({ '/': work });
  try {
    const answer = await get(server.url + 'a.json', { 'Accept-Encoding': 'gzip' });
    assert.deepEqual([answer.headers['content-encoding'], answer.body.toString()], [undefined, '{"new": true}']);
  } finally {
    await new Promise((resolve) => server.close(resolve));
    fs.rmSync(work, { recursive: true, force: true });
  }
});

test('message-box icons are drawn shapes: the warning triangle is yellow without any font', async () => {
  const page = await b.open('?script=examples/failed-startup-switch.json');
  const icon = await page.waitForSelector('dialog.box[open] .icon[data-icon="warning"]');
  assert.equal(await icon.evaluate((i) => i.textContent), '');
  const file = path.join(outDir, 'warning-icon.png');
  await icon.screenshot({ path: file });
  const png = readPng(file);
  // Inside the triangle, beside the mark: the fill; at the top corners: the box's face.
  const at = (x, y) => [...png.rgba.subarray((y * png.width + x) * 4, (y * png.width + x) * 4 + 3)];
  assert.deepEqual(at(9, 26), [0xff, 0xc8, 0x3d]);
  assert.notDeepEqual(at(1, 1), [0xff, 0xc8, 0x3d]);
  await page.close();
});
