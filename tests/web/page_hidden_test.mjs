// The page hidden for 20 seconds, frozen by the browser (no timers at all, as a background tab's
// lifecycle can be), through a listing and a fire; in headless Chromium. Afterwards the picture
// is that moment's, every picture drawn is the native run's at its time, and the run ends when
// it would have.
//   node page_hidden_test.mjs SITE_DIR PLAYWRIGHT_DIR NATIVE_BINARY

import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { launchChromium } from './chromium.mjs';
import { hashRgba, nativeRun, openPage } from './page_support.mjs';
import { serve } from '../../scripts/serve-web.mjs';

const [siteDir, playwrightDir, nativeBinary] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), 'tolmerak-page-hidden-'));
let server, browser, origin;

before(async () => {
  server = await serve(siteDir);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchChromium(playwrightDir);
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

const retraceMs = 1000 / 70.086;

test('hidden from 3 s to 23 s: the moment\'s picture after, the native frames, the end on time', async () => {
  // Keys shorten the holds before the listings and end the fires after the hiding: the run lasts
  // 31 seconds, the CONFIG.SYS listing from 5 s to 16.4 s, the fire after it.
  const keys = '0.5,1,1.5,2,2.5,3,3.5,4,4.5,5,29,29.5,30,30.5,31,31.5,32,32.5,33,33.5,34,34.5,35';
  const native = nativeRun(nativeBinary, join(work, 'frames'), ['--keys', keys]);
  const hashes = native.times.map((_, i) => hashRgba(native.frame(i + 1).rgba));

  const context = await browser.newContext({ viewport: { width: 800, height: 640 } });
  const { page, errors } = await openPage(context, `${origin}/?start=12:00:00&keys=${keys}`);
  await page.waitForFunction(() => tolmerak.presents.length > 0);
  // Every picture drawn, hashed as it is drawn; and when the run ended.
  await page.evaluate(() => {
    window.drawn = [];
    const present = tolmerak.onPresent;
    tolmerak.onPresent = (at) => {
      present(at);
      const p = tolmerak.picture;
      drawn.push([at, performance.now(), hashRgba(p.getContext('2d').getImageData(0, 0, p.width, p.height).data)]);
    };
    const runState = tolmerak.runState;
    tolmerak.runState = (state, text) => {
      if (state === 'ended') window.endedAt = performance.now();
      runState(state, text);
    };
  });
  // The run's start on the page's clock: no picture is drawn before its time.
  const start = () => page.evaluate(() => Math.min(...tolmerak.presents.map((p, i) => p - tolmerak.runTimes[i])));
  await page.waitForFunction((s) => performance.now() - s > 3000, await start());

  const cdp = await context.newCDPSession(page);
  // Hidden for 20 seconds of the test's clock; what follows is waited for.
  await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
  await new Promise((resolve) => setTimeout(resolve, 20000));
  await cdp.send('Page.setWebLifecycleState', { state: 'active' });
  const shownAgain = await page.evaluate(() => performance.now());
  // The end as the visitor sees it: the status line says so.
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('The demo has ended'),
                             null, { timeout: 20000 });
  const runStart = await start();
  const drawn = await page.evaluate(() => drawn);
  const endedAt = await page.evaluate(() => endedAt);

  // The first picture after is that moment's: at most a few retraces behind the page's clock.
  const first = drawn.find(([, wall]) => wall >= shownAgain - 5);
  assert.ok(first, 'nothing drawn after the page was seen again');
  assert.ok(first[0] > 23000 && first[1] - runStart - first[0] < 5 * retraceMs,
            `first picture after: ${first[0].toFixed(1)} ms of the run, drawn at ${(first[1] - runStart).toFixed(1)} ms`);
  // Every picture drawn is the native run's at its time.
  let checked = 0;
  for (const [at, , hash] of drawn) {
    let n = native.times.findLastIndex((t) => t * 1000 <= at + 1e-3);
    assert.equal(hash, hashes[n], `the picture at ${at.toFixed(3)} ms is not native frame ${n + 1}`);
    ++checked;
  }
  assert.ok(checked > 300, `${checked} pictures`);
  // The end within a retrace of its time: at the same time of the run as natively (a retrace
  // after the last picture at most), and on the page's clock at that time, but for finishing the
  // recording and a timer's lateness.
  const lastFrameMs = native.times.at(-1) * 1000;
  const runEnd = await page.evaluate(() => tolmerak.runEnd);
  assert.ok(runEnd >= lastFrameMs - 1e-3 && runEnd - lastFrameMs <= retraceMs,
            `the run ended at ${runEnd} ms, its last picture at ${lastFrameMs} ms`);
  const lateMs = endedAt - runStart - runEnd;
  console.log(`# shown again at ${(shownAgain - runStart).toFixed(0)} ms, that moment's picture ` +
              `${(first[1] - shownAgain).toFixed(0)} ms later; the run ended at ${runEnd.toFixed(1)} ms ` +
              `of its time, ${lateMs.toFixed(1)} ms later on the page's clock`);
  assert.ok(lateMs >= -1 && lateMs < 100, `ended ${lateMs} ms after its time`);
  assert.deepEqual(errors, []);
  await context.close();
});
