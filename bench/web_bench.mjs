// The web build's speed figures, in headless Chromium at 800x600x16 (the demo's start-up mode),
// beside the native program on the same machine:
//   - uncapped frame rate (?uncapped&step-ms=16, 4 s after 6 s of warming up) against
//     kestrova-headless --step-ms 16 on one thread with its SSE2 kernels (whose pixels the
//     browser build's kernels store: the goal is measured against these) and with its AVX2
//     kernels where the processor has them; each the best of three, the three taken in turn in
//     each round;
//   - capped to the display (the page as it opens, paced by animation frames): the CPU time the
//     page's renderer and the browser's GPU process take together over 10 s, as a share of one
//     core, read from /proc; beside it the same browser's floor for the picture alone: a page
//     that only puts an 800x600 picture into a canvas at each animation frame;
//   - the size of kestrova.wasm plus kestrova.js;
//   - from page load (navigation start) to the first presented frame, the median of five loads;
//   - then the span kernel that draws most of the demo's pixels alone (bench/web_span_bench.cpp),
//     the browser build's SSE2 one and its own, by run length: these move far less from run to
//     run than the frame rates on a shared machine.
//
//   node bench/web_bench.mjs [path/to/kestrova-headless]     (scripts/bench --web runs it)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { serve } from '../platform/host/web/serve.mjs';
import { root, site, start } from '../tests/web/browser.mjs';

const headless = process.argv[2] || path.join(root, 'build/default/bin/kestrova-headless');
const warmUpMs = 6000, measureMs = 4000, nativeFrames = 3000, cappedMs = 10000;

// CPU time (s) of the browser's processes of one kind ('renderer', 'gpu-process'), by /proc.
function cpuSeconds(browserPid, type) {
  const ticks = 100;  // USER_HZ, the unit of /proc/PID/stat's times on Linux
  let total = 0;
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) continue;
    let stat, cmdline;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      cmdline = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
    } catch {
      continue;  // gone meanwhile
    }
    if (!cmdline.includes(`--type=${type}`)) continue;
    // After the command's name in parentheses: state, ppid, ..., utime (14th), stime (15th).
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (!isDescendant(Number(entry), browserPid)) continue;
    total += (Number(fields[11]) + Number(fields[12])) / ticks;
  }
  return total;
}
function isDescendant(pid, ancestor) {
  for (let p = pid, hops = 0; p > 1 && hops < 16; ++hops) {
    if (p === ancestor) return true;
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      p = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    } catch {
      return false;
    }
  }
  return false;
}

// kestrova-headless drawing the same frames on one thread (env: KESTROVA_NO_AVX2 for its SSE2
// kernels, whose pixels the browser build's own kernels store).
function nativeFps(env = {}) {
  const out = execFileSync(headless, ['--frames', String(nativeFrames), '--step-ms', '16'],
                           { encoding: 'utf8', env: { ...process.env, ...env } });
  const m = /([0-9.]+) frames\/s/.exec(out);
  if (!m) throw new Error(`no frame rate in: ${out}`);
  return Number(m[1]);
}

const b = await start();
try {
  // The browser compiles the program quickly first and optimises its busiest functions in the
  // background after a few seconds of running: the rate is taken once that has happened.
  const snapshot = (page) => page.evaluate(() => [window.kestrova.frames, performance.now()]);
  async function webFps() {
    const page = await b.open('?uncapped&step-ms=16');
    await page.waitForFunction(() => window.kestrova.frames > 0, { timeout: 30000 });
    await new Promise((r) => setTimeout(r, warmUpMs));
    const [f0, t0] = await snapshot(page);
    await new Promise((r) => setTimeout(r, measureMs));
    const [f1, t1] = await snapshot(page);
    const display = await page.evaluate(() => window.kestrova.display);
    if (display.width !== 800 || display.height !== 600 || display.bpp !== 16)
      throw new Error(`the page ran at ${display.width}x${display.height}x${display.bpp}`);
    await page.close();
    return (f1 - f0) / ((t1 - t0) / 1000);
  }

  // The three rates taken in turn, three rounds: a busy spell of a shared machine then slows
  // one round of each rather than all runs of one.
  let native = 0, sse2 = 0, web = 0;
  for (let round = 0; round < 3; ++round) {
    native = Math.max(native, nativeFps());
    sse2 = Math.max(sse2, nativeFps({ KESTROVA_NO_AVX2: '1' }));
    web = Math.max(web, await webFps());
  }

  const bytes = ['kestrova.wasm', 'kestrova.js']
    .reduce((sum, f) => sum + fs.statSync(path.join(site, f)).size, 0);

  const loads = [];
  for (let run = 0; run < 5; ++run) {
    const page = await b.open('');
    await page.waitForFunction(() => window.kestrova.firstFrameMs !== null, { timeout: 30000 });
    loads.push(await page.evaluate(() => window.kestrova.firstFrameMs));
    await page.close();
  }
  loads.sort((x, y) => x - y);

  // Capped: the page as a visitor opens it (in the page: no gesture has asked for the browser's
  // full screen), after the same warm-up; then the floor page.
  const browserPid = b.browser.process().pid;
  async function cappedShare(page) {
    await page.waitForFunction(() => window.kestrova.frames > 0, { timeout: 30000 });
    await new Promise((r) => setTimeout(r, warmUpMs));
    const before = [cpuSeconds(browserPid, 'renderer'), cpuSeconds(browserPid, 'gpu-process')];
    const [f0, t0] = await snapshot(page);
    await new Promise((r) => setTimeout(r, cappedMs));
    const [f1, t1] = await snapshot(page);
    const seconds = (t1 - t0) / 1000;
    const spent = [cpuSeconds(browserPid, 'renderer') - before[0],
                   cpuSeconds(browserPid, 'gpu-process') - before[1]];
    await page.close();
    return { fps: (f1 - f0) / seconds, seconds, page: spent[0] / seconds, gpu: spent[1] / seconds };
  }
  const capped = await cappedShare(await b.open('', () => {
    Element.prototype.requestFullscreen = () => Promise.reject(new Error('not asked for'));
  }));
  const floorDir = fs.mkdtempSync(path.join(path.dirname(site), 'floor-'));
  fs.writeFileSync(path.join(floorDir, 'index.html'), `<!doctype html>
<canvas id=c width=800 height=600 style="display:block"></canvas><script>
window.kestrova = { frames: 0 };
const context = document.getElementById('c').getContext('2d', { alpha: false });
const picture = new ImageData(800, 600);
(function frame() {
  picture.data[(window.kestrova.frames++ * 4) % picture.data.length] ^= 255;
  context.putImageData(picture, 0, 0);
  requestAnimationFrame(frame);
})();
</script>`);
  const floorServer = await serve({ '/': floorDir });
  let floor;
  try {
    const page = await b.browser.newPage();
    await page.goto(floorServer.url);
    floor = await cappedShare(page);
  } finally {
    await new Promise((resolve) => floorServer.close(resolve));
    fs.rmSync(floorDir, { recursive: true, force: true });
  }
  const share = (x) => `${(100 * x).toFixed(1)}%`;

  const pct = (x) => `${((100 * web) / x).toFixed(0)}%`;
  console.log(`web: uncapped at 800x600x16    ${web.toFixed(0)} frames/s in the browser; native ` +
              `with its SSE2 kernels ${sse2.toFixed(0)} (the page at ${pct(sse2)}; goal: at least ` +
              `90%), with its AVX2 kernels ${native.toFixed(0)} (${pct(native)})`);
  console.log(`web: capped at 800x600x16      ${capped.fps.toFixed(1)} frames/s; CPU over ` +
              `${capped.seconds.toFixed(0)} s: page ${share(capped.page)} + GPU process ` +
              `${share(capped.gpu)} = ${share(capped.page + capped.gpu)} of one core (goal: at most ` +
              `10%); the browser's floor, a canvas of that size put at each frame and nothing else: ` +
              `${share(floor.page)} + ${share(floor.gpu)} = ${share(floor.page + floor.gpu)}`);
  console.log(`web: kestrova.wasm + .js       ${(bytes / 1048576).toFixed(2)} MiB (${bytes} bytes; ` +
              'goal: under 2 MB)');
  console.log(`web: load to first frame       ${loads[2].toFixed(0)} ms (median of 5: ` +
              `${loads.map((x) => x.toFixed(0)).join(', ')}; goal: under 500 ms)`);

  // The kernels alone, in a page of their own beside the site.
  const benchDir = path.join(path.dirname(site), 'bench');
  const server = await serve({ '/': benchDir });
  try {
    const page = await b.browser.newPage();
    const lines = [];
    page.on('console', (m) => { if (m.text().startsWith('kernel ')) lines.push(m.text()); });
    await page.goto(`${server.url}web_span_bench.html`);
    for (let waited = 0; !lines.includes('kernel done'); waited += 100) {
      if (waited > 120000) throw new Error(`the kernel benchmark did not finish: ${lines.join('; ')}`);
      await new Promise((r) => setTimeout(r, 100));
    }
    for (const line of lines) if (line !== 'kernel done') console.log(`web: ${line}`);
    await page.close();
  } finally {
    await new Promise((resolve) => server.close(resolve));
  }
} finally {
  await b.stop();
}
