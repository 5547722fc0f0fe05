#!/usr/bin/env node
// The web builds' figures: the site's size, gzip -9 and as served (the page, its script and its
// program, as they are and the Brotli and gzip copies beside them), tolmerak.html's; from the
// page's load to the title on the canvas; the whole demo in real time in headless Chromium
// against the native frames (distinct frames, length, presents a second in the fires);
// Chromium's CPU while a caption is held, less the same page idle without the program; the whole
// demo in node on virtual time.
//   bench/web_bench.mjs SITE_DIR NODE_BUILD_JS NATIVE_BINARY
// About three minutes, most of it the demo in real time.

import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { launchChromium, unpackedPlaywright } from '../tests/web/chromium.mjs';
import { decodeGif, decodeIndexedPng } from '../tests/web/images.mjs';
import { serve } from '../scripts/serve-web.mjs';

const [siteDir, nodeBuild, nativeBinary] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), 'tolmerak-web-bench-'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fnv = (bytes) => {
  let h = 0x811c9dc5;
  for (let i = 0; i < bytes.length; ++i) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
  return h;
};

// Sizes.
const gz = (file) => execFileSync('gzip', ['-9c', join(siteDir, file)]).length;
const js = gz('tolmerak.js'), wasm = gz('tolmerak.wasm');
console.log(`size, gzip -9: tolmerak.js ${js} B + tolmerak.wasm ${wasm} B = ${js + wasm} B (${((js + wasm) / 1024).toFixed(1)} KiB)`);
const served = ['index.html', 'tolmerak.js', 'tolmerak.wasm'];
const bytes = (suffix) => served.reduce((sum, f) => sum + statSync(join(siteDir, f + suffix)).size, 0);
console.log(`size as served, ${served.join(' + ')}: ${bytes('')} B as they are, ${bytes('.br')} B Brotli, ` +
            `${bytes('.gz')} B gzip`);
const single = join(siteDir, '..', 'tolmerak.html');
console.log(`size, tolmerak.html: ${statSync(single).size} B as it is, ` +
            `${execFileSync('gzip', ['-9c', single]).length} B gzip -9`);

// Node on virtual time.
for (const args of [[], ['--record', join(work, 'node.gif')]]) {
  const walls = [];
  for (let i = 0; i < 5; ++i) {
    const start = process.hrtime.bigint();
    const run = spawnSync(process.execPath, [nodeBuild, '--start-time', '12:00:00', ...args]);
    if (run.status !== 0) throw new Error(String(run.stderr));
    walls.push(Number(process.hrtime.bigint() - start) / 1e9);
  }
  console.log(`node, whole demo ${args.length ? 'recording a GIF' : ''}: median ${median(walls).toFixed(2)} s wall of 5`);
}

// The native run from noon: its distinct frames, as the canvas shows them, and its length.
const frames = join(work, 'frames');
spawnSync(nativeBinary, ['--headless', '--start-time', '12:00:00', '--frames', frames,
                         '--record', join(work, 'native.gif')]);
// Frames that differ only in what no pixel shows look alike on the canvas: one picture.
const nativeHashes = readdirSync(frames).filter((f) => f.endsWith('.png')).sort()
  .map((f) => fnv(decodeIndexedPng(readFileSync(join(frames, f))).rgba))
  .filter((h, i, all) => i === 0 || h !== all[i - 1]);
const nativeGif = readFileSync(join(work, 'native.gif'));
const nativeEnd = decodeGifLength(nativeGif);

// The sum of the GIF's delays: the run's length to the hundredth.
function decodeGifLength(bytes) {
  return decodeGif(bytes).delays / 100;
}

// The same site without the program: the idle page to subtract.
const idleSite = join(work, 'idle');
mkdirSync(idleSite);
for (const file of readdirSync(siteDir).filter((f) => /\.(html|js)$/.test(f) && f !== 'tolmerak.js'))
  copyFileSync(join(siteDir, file), join(idleSite, file));

const server = await serve(siteDir);
const idleServer = await serve(idleSite);
const browser = await launchChromium(unpackedPlaywright(join(siteDir, '..', 'playwright')));
console.log(`browser: headless Chromium ${browser.version()}`);
const url = (s) => `http://127.0.0.1:${s.address().port}/?start=12:00:00`;

// Nanoseconds on a CPU of Chromium's processes together (every descendant of this process),
// from /proc/PID/task/TID/schedstat.
function chromiumCpu() {
  const root = process.pid;  // Chromium is this process's only child by now
  const parent = new Map();
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'latin1');
      parent.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone */ }
  }
  let total = 0;
  for (const pid of parent.keys()) {
    let p = pid;
    while (p && p !== root) p = parent.get(p);
    if (p !== root) continue;
    try {
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        total += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'latin1').split(' ')[0]);
      }
    } catch { /* gone */ }
  }
  return total;
}

// Load to title.
const loads = [];
for (let i = 0; i < 10; ++i) {
  const page = await browser.newPage();
  await page.goto(url(server));
  await page.waitForFunction(() => tolmerak.presents.length >= 2);
  loads.push(await page.evaluate(() => tolmerak.presents[1]));
  await page.close();
}
console.log(`load to title: median ${median(loads).toFixed(0)} ms, slowest ${Math.max(...loads).toFixed(0)} ms of 10`);

// The whole demo in real time; every present's time and what the canvas then shows.
const page = await browser.newPage();
// Every picture the page draws (at its own size, before it is scaled for the visitor's canvas),
// hashed as it comes.
await page.addInitScript(() => {
  window.benchFrames = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    if (this.canvas.id === 'screen') return put.call(this, image, ...rest);
    let h = 0x811c9dc5;
    for (let i = 0; i < image.data.length; ++i) h = Math.imul(h ^ image.data[i], 0x01000193) >>> 0;
    benchFrames.push(h);
    return put.call(this, image, ...rest);
  };
});
await page.goto(url(server));
await page.waitForFunction(() => document.body.dataset.run === 'ended', null, { timeout: 120000, polling: 'raf' });
const endedAt = await page.evaluate(() => performance.now());
const hashes = await page.evaluate(() => benchFrames);
const [pageTimes, runTimes] = await page.evaluate(() => [tolmerak.presents, tolmerak.runTimes]);
const shown = pageTimes.map((t, i) => [t, hashes[i]]);
const lags = pageTimes.map((t, i) => t - pageTimes[0] - runTimes[i]);
const firstPresent = pageTimes[0];
await page.close();

// CPU while the 5-second caption holds (16.6 s to 21.6 s into the run), and while the first
// caption burns (31 s to 35 s), three times, each against the page without the program over the
// same stretch, in the page's default viewport (its canvas's size is said).
const busy = [], idleBusy = [], burning = [], idleBurning = [];
let canvasSize = '';
for (let i = 0; i < 3; ++i) {
  for (const [held, fire, s] of [[busy, burning, server], [idleBusy, idleBurning, idleServer]]) {
    const watched = await browser.newPage();
    await watched.goto(url(s));
    for (const [list, from] of [[held, 17200], [fire, 31000]]) {
      await watched.waitForFunction((t) => performance.now() > t, from, { timeout: 60000, polling: 100 });
      const cpu0 = chromiumCpu(), wall0 = Date.now();
      await watched.waitForTimeout(4000);
      list.push((chromiumCpu() - cpu0) / 1e6 / (Date.now() - wall0));
    }
    if (s === server) {
      canvasSize = await watched.evaluate(() => {
        const c = document.getElementById('screen');
        return `${c.width} × ${c.height} canvas in a ${innerWidth} × ${innerHeight} viewport`;
      });
    }
    await watched.close();
  }
}

// Frozen by the browser from 3 s to 23 s (as a background tab may be): how long after it runs
// again the page shows that moment's picture.
const frozen = await browser.newPage();
await frozen.goto(url(server));
await frozen.waitForFunction(() => performance.now() > 3000, null, { polling: 100 });
const cdp = await frozen.context().newCDPSession(frozen);
await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
await new Promise((resolve) => setTimeout(resolve, 20000));
const cpuFrozen0 = chromiumCpu();
await cdp.send('Page.setWebLifecycleState', { state: 'active' });
const resumed = await frozen.evaluate(() => performance.now());
await frozen.waitForFunction((r) => tolmerak.presents.some((p, i) => p > r && p - tolmerak.runTimes[i] - tolmerak.presents[0] < 50), resumed);
const caughtUp = await frozen.evaluate((r) => tolmerak.presents.find((p) => p > r) - r, resumed);
const catchUpCpu = (chromiumCpu() - cpuFrozen0) / 1e6;
await frozen.close();
await browser.close();
server.close();
idleServer.close();

const start = firstPresent;
// The distinct pictures in order, matched against the native run's.
let matched = -1, foreign = 0, distinct = 0;
for (let i = 0; i < shown.length; ++i) {
  if (i > 0 && shown[i][1] === shown[i - 1][1]) continue;
  ++distinct;
  const k = nativeHashes.indexOf(shown[i][1], matched + 1);
  if (k < 0) ++foreign;
  else matched = k;
}
console.log(`real time: ${distinct} distinct pictures, ${foreign} of them not the native run's next ones; ` +
            `the native run shows ${nativeHashes.length}`);
const early = Math.min(...lags);
console.log(`real time: each picture on the canvas after its time in the run by a median ` +
            `${(median(lags) - early).toFixed(1)} ms more than the earliest, at most ` +
            `${(Math.max(...lags) - early).toFixed(1)} ms`);
const end = (endedAt - start) / 1000;
console.log(`real time: the end ${end.toFixed(2)} s after the first picture, natively ${nativeEnd.toFixed(2)} s ` +
            `(${(100 * (end / nativeEnd - 1)).toFixed(2)} %, the page's own step included)`);
// The fires: presents a second while the first caption burns (31 s to 35 s into the run), and
// over all of them (30.6 s to the end).
for (const [from, to] of [[31000, 35000], [30700, 65900]]) {
  const inFire = pageTimes.filter((t, i) => runTimes[i] >= from && runTimes[i] <= to);
  const rate = ((inFire.length - 1) * 1000) / (inFire.at(-1) - inFire[0]);
  console.log(`presents from ${from / 1000} s to ${to / 1000} s: ${inFire.length}, ${rate.toFixed(3)} a second`);
}
const percent = (xs) => xs.map((x) => (100 * x).toFixed(2)).join(', ');
console.log(`CPU samples: ${canvasSize}`);
console.log(`CPU while a caption holds: ${percent(busy)} % of one CPU; the idle page ${percent(idleBusy)} %; ` +
            `the program ${percent(busy.map((b, i) => b - idleBusy[i]))} %`);
console.log(`CPU while the first caption burns: ${percent(burning)} % of one CPU; the idle page ` +
            `${percent(idleBurning)} %; the program ${percent(burning.map((b, i) => b - idleBurning[i]))} %`);
console.log(`frozen from 3 s to 23 s: that moment's picture ${caughtUp.toFixed(0)} ms after it runs again, ` +
            `${catchUpCpu.toFixed(0)} ms of CPU to catch up`);
rmSync(work, { recursive: true, force: true });
