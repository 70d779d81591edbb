// What the browser tests share: the built site served on 127.0.0.1, Debian's Chromium started
// headless through puppeteer-core, and a page of the program opened with a query.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { serve } from '../../platform/host/web/serve.mjs';

export const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const site = process.env.KESTROVA_WEB_SITE || path.join(root, 'build/web/site');
export const outDir = process.env.KESTROVA_WEB_OUT || path.join(root, 'build/web/test-out');

export async function start() {
  if (!fs.existsSync(path.join(site, 'kestrova.wasm')))
    throw new Error(`${site} has no kestrova.wasm: build it first (scripts/web --build-only)`);
  fs.mkdirSync(outDir, { recursive: true });
  const server = await serve({ '/': site, '/fixtures/': path.join(here, 'fixtures') });
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--window-size=1300,900', ...(process.env.KESTROVA_CHROMIUM_FLAGS ? process.env.KESTROVA_CHROMIUM_FLAGS.split(' ') : [])];
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const userDataDir = fs.mkdtempSync(path.join(outDir, 'chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args, userDataDir, defaultViewport: { width: 1280, height: 860 },
  });
  return {
    server,
    browser,
    // Opens the page with `query` ('?step-ms=16', ...); `before` runs in the page first.
    async open(query = '', before = null) {
      const page = await browser.newPage();
      page.on('pageerror', (e) => console.error('page error:', e.message));
      if (before) await page.evaluateOnNewDocument(before);
      await page.goto(server.url + query, { waitUntil: 'load' });
      return page;
    },
    async stop() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits for the page's state to be one of `states`.
export async function waitForState(page, states, timeout = 20000) {
  await page.waitForFunction((s) => s.includes(window.kestrova?.state), { timeout }, states);
  return page.evaluate(() => window.kestrova.state);
}

// A page of the running program with its event log, a few frames in, the canvas focused.
export async function openRunning(b) {
  const page = await b.open('?log');
  await waitForState(page, ['running']);
  await page.waitForFunction(() => window.kestrova.frames >= 5);
  await page.focus('#screen');
  return page;
}

// The same, moved into the program's window by its full-screen key: it starts in its full-screen
// mode, shown in the page.
export async function openRunningInWindow(b) {
  const page = await openRunning(b);
  await pressAltEnter(page);
  await page.waitForFunction(() => window.kestrova.fullscreen === false);
  await page.waitForSelector('#menubar:not([hidden]) button');
  return page;
}

// Alt+Enter as a user presses it: the program's full-screen key.
export async function pressAltEnter(page) {
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
}

// The log panel's lines of one kind, as the page shows them.
export function logLinesOf(page, kind) {
  return page.$$eval(`#log-lines li[data-event="${kind}"]`, (lis) => lis.map((li) => li.textContent));
}
