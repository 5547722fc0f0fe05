// The page on phones, at 400 % zoom, in another site's frame, with the browser's keys, in
// device pixels, and sharing a run; in headless Chromium, served from 127.0.0.1.
//   node page_touch_test.mjs SITE_DIR PLAYWRIGHT_DIR NATIVE_BINARY

import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { launchChromium } from './chromium.mjs';
import { answerStop, nativeRun, openPage, runState, waitForPicture } from './page_support.mjs';
import { serve } from '../../scripts/serve-web.mjs';

const [siteDir, playwrightDir, nativeBinary] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), 'tolmerak-page-touch-'));
let server, browser, origin, native;

before(async () => {
  server = await serve(siteDir);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchChromium(playwrightDir);
  native = nativeRun(nativeBinary, join(work, 'frames'));
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// 400 % zoom of a 1280 × 1024 desktop.
const zoomed = { viewport: { width: 320, height: 256 }, deviceScaleFactor: 4 };

// Every control and the status line: on screen (after scrolling to it, where the page must
// scroll), tall enough, and showing its whole text.
async function checkLayout(page, minHeight) {
  const boxes = await page.evaluate(() => [...document.querySelectorAll('#controls button, #status, #hint')]
    .filter((e) => !e.hidden && getComputedStyle(e).display !== 'none')
    .map((e) => {
      e.scrollIntoView({ block: 'nearest' });
      const box = e.getBoundingClientRect();
      return { id: e.id, top: box.top, bottom: box.bottom, left: box.left, right: box.right,
               height: box.height, cut: e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1,
               width: innerWidth, viewHeight: innerHeight, button: e.tagName === 'BUTTON' };
    }));
  assert.ok(boxes.length >= 6, JSON.stringify(boxes));
  for (const b of boxes) {
    const what = JSON.stringify(b);
    assert.ok(b.left >= 0 && b.right <= b.width && b.top >= 0 && b.bottom <= b.viewHeight, what);
    assert.ok(!b.cut, what);
    if (b.button) assert.ok(b.height >= minHeight, what);
  }
}

// A touch held for `ms` at the picture's centre, through the browser's input (not a made-up event).
async function touch(page, ms, fingers = 1) {
  const box = await page.locator('#screen').boundingBox();
  const points = [{ x: box.x + box.width / 2, y: box.y + box.height / 2 },
                  { x: box.x + box.width / 2 + 40, y: box.y + box.height / 2 }].slice(0, fingers);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

for (const [name, profile] of [['a phone (touch, DPR 3, 390 × 844)', phone], ['400 % zoom', zoomed]]) {
  test(`${name}: a tap shortens a hold; the status line and the controls on screen, whole`, async () => {
    const context = await browser.newContext(profile);
    const { page, errors } = await openPage(context, `${origin}/?start=12:00:00`);
    const titleAt = await waitForPicture(page, native.frame(2));
    await page.locator('#screen').tap({ noWaitAfter: true }).catch(() => page.locator('#screen').click());
    // Natively the title holds two seconds.
    const nextAt = await waitForPicture(page, native.frame(3));
    assert.ok(nextAt - titleAt < 1500, `the title held ${nextAt - titleAt} ms`);
    await checkLayout(page, profile.hasTouch ? 44 : 20);
    assert.equal(await page.locator('#hint').isVisible(), Boolean(profile.hasTouch));
    // The picture: the largest 4:3 box its room holds.
    const fit = await page.evaluate(() => {
      const shown = document.getElementById('screen').getBoundingClientRect();
      const room = document.querySelector('main').getBoundingClientRect();
      return { shown: shown.width, fits: Math.min(room.width - 6, ((room.height - 6) * 4) / 3),
               ratio: shown.width / shown.height };
    });
    assert.ok(Math.abs(fit.shown - fit.fits) < 1 && Math.abs(fit.ratio - 4 / 3) < 0.01, JSON.stringify(fit));
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('a phone: a long press is the break, and a tap answers "Hit any key"; two fingers break too', async () => {
  const context = await browser.newContext(phone);
  const { page, errors } = await openPage(context, `${origin}/?start=12:00:00`);
  await waitForPicture(page, native.frame(2));
  await touch(page, 900);
  await page.waitForFunction(() => document.body.dataset.run === 'stopped');
  assert.match(await page.locator('#status').textContent(), /\*Break\*/);
  await checkLayout(page, 44);
  // A tap answers the prompt.
  await answerStop(page, () => touch(page, 50));
  assert.equal(await page.locator('#status').textContent(), 'The demo has ended — Restart');
  // The focus stays on the picture: a key now does not restart.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  await page.keyboard.press('Enter');
  // Once the program has taken the key, and dropped it, the run is still over.
  await page.waitForFunction(() => tolmerak.keys.length === 0);
  assert.equal(await runState(page), 'ended');
  await page.click('#ended-restart');
  await waitForPicture(page, native.frame(2));
  await touch(page, 50, 2);
  await page.waitForFunction(() => document.body.dataset.run === 'stopped');
  assert.deepEqual(errors, []);
  await context.close();
});

test('Save GIF, then Space: one download, and Space skipped the hold', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 760 }, acceptDownloads: true });
  const { page } = await openPage(context, `${origin}/?start=12:00:00`);
  await waitForPicture(page, native.frame(2));
  let downloads = 0;
  page.on('download', () => ++downloads);
  await page.evaluate(() => {
    window.saveClicks = 0;
    document.getElementById('save-gif').addEventListener('click', () => ++saveClicks);
  });
  const first = page.waitForEvent('download');
  await page.click('#save-gif');
  await first;
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  const pressedAt = await page.evaluate(() => performance.now());
  await page.keyboard.press('Space');
  const changedAt = await waitForPicture(page, native.frame(3));
  assert.ok(changedAt - pressedAt < 500, `the key took ${changedAt - pressedAt} ms`);
  // Space went to the picture, not to the button: one click, one download.
  assert.equal(await page.evaluate(() => saveClicks), 1);
  assert.equal(downloads, 1);
  await context.close();
});

test('keys with Ctrl, Alt or Meta reach the browser, but the break; the PC gets none of them', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  const { page } = await openPage(context, `${origin}/?start=12:00:00`);
  await waitForPicture(page, native.frame(2));
  // Seen after the page's own handler: was the browser's action cancelled?
  await page.evaluate(() => {
    window.seen = [];
    addEventListener('keydown', (e) => seen.push([e.code, e.defaultPrevented]));
  });
  const cases = [['Control+KeyF', false], ['Control+KeyL', false], ['Control+KeyP', false],
                 ['Control+KeyS', false], ['Alt+ArrowLeft', false], ['F3', false], ['F6', false],
                 ['Meta+KeyF', false], ['KeyA', true]];
  // The browser's keys come first: none of them is queued for the PC, and the PC takes the
  // demo's key, the last, after them all, and it alone.
  for (const [keys, cancelled] of cases) {
    await page.evaluate(() => { seen.length = 0; });
    const before = await page.evaluate(() => tolmerak.taken.length);
    await page.keyboard.press(keys);
    const seen = await page.evaluate(() => seen.at(-1));
    assert.equal(seen[1], cancelled, `${keys}: ${JSON.stringify(seen)}`);
    if (cancelled) await page.waitForFunction((n) => tolmerak.taken.length > n, before);
    else assert.equal(await page.evaluate(() => tolmerak.keys.length), 0, keys);
    const taken = await page.evaluate(() => tolmerak.taken.length);
    assert.equal(taken - before, cancelled ? 1 : 0, keys);
  }
  await context.close();
});

test('a bad ?start is said whole, and the controls still work', async () => {
  const context = await browser.newContext(zoomed);
  const { page } = await openPage(context, `${origin}/?start=25:00:00`);
  await page.waitForFunction(() => document.body.dataset.run === 'error');
  assert.equal(await page.locator('#status').textContent(), "?start: expected HH:MM:SS[.hh], got '25:00:00'");
  await checkLayout(page, 20);
  await page.click('#save-gif');
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('nothing to save'));
  await page.click('#restart');
  await page.waitForFunction(() => document.body.dataset.run === 'running');
  await page.waitForFunction(() => tolmerak.presents.length > 1);
  await context.close();
});

test('Copy link: the address of the run so far, which shows the same frames; Screenshot: a PNG', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 760 }, acceptDownloads: true });
  const { page } = await openPage(context, `${origin}/?start=12:00:00`);
  await waitForPicture(page, native.frame(2));
  await page.keyboard.press('Space');
  await waitForPicture(page, native.frame(3));
  await page.waitForTimeout(300);
  await page.keyboard.press('x');
  // Frame 4 shows for one retrace only; frame 5 holds.
  await waitForPicture(page, native.frame(5));
  await page.click('#copy-link');
  // The link as the visitor sees it on the status line, once it is there; the page's own record
  // of it is the same.
  const said = /^(Link copied|Copy this link): (.*)$/;
  await page.waitForFunction((pattern) => new RegExp(pattern).test(document.getElementById('status').textContent),
                             said.source);
  const shownLink = (await page.locator('#status').textContent()).match(said)[2];
  assert.equal(await page.evaluate(() => tolmerak.copiedLink), shownLink);
  const link = new URL(shownLink);
  assert.equal(link.searchParams.get('start'), '12:00:00.00');
  const keys = link.searchParams.get('keys');
  assert.match(keys, /^[0-9.]+,[0-9.]+:x$/);

  // The native run with those keys is what the link shows: the same frames at the same times.
  const keyed = nativeRun(nativeBinary, join(work, 'linked'), ['--keys', keys]);
  const other = await openPage(context, link.href);
  await waitForPicture(other.page, keyed.frame(5));
  // Every picture until then at the native run's times (the page shows each retrace's).
  const shown = await other.page.evaluate(() => tolmerak.runTimes);
  for (const t of keyed.times.slice(0, 5))
    assert.ok(shown.some((s) => Math.abs(s / 1000 - t) < 1e-6), `${t} s not among ${shown.slice(0, 10)}`);

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#screenshot')]);
  assert.equal(download.suggestedFilename(), 'tolmerak.png');
  const file = join(work, 'shot.png');
  await download.saveAs(file);
  const png = readFileSync(file);
  assert.equal(png.toString('latin1', 1, 4), 'PNG');
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [320, 200]);
  await context.close();
});

test('embedded 2,500 px down another site\'s page: no focus taken, no scroll; keys after a click', async () => {
  // The article on another origin, with two embeds: one allowed fullscreen, one not.
  const site = `${origin}/?start=12:00:00`;
  const article = `<!doctype html><meta charset="utf-8"><title>Article</title>
    <input id="search"><div style="height: 2500px">Text</div>
    <iframe id="plain" src="${site}" width="640" height="520"></iframe>
    <div style="height: 400px"></div>
    <iframe id="allowed" src="${site}" width="480" height="400" allow="fullscreen"></iframe>
    <div style="height: 3000px"></div>`;
  const parent = createServer((req, res) => res.writeHead(200, { 'Content-Type': 'text/html' }).end(article));
  await new Promise((resolve) => parent.listen(0, '127.0.0.1', resolve));
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.addInitScript({ content: `window.hashRgba = ${(await import('./page_support.mjs')).hashRgba.toString()};` });
  await page.goto(`http://localhost:${parent.address().port}/`);
  await page.focus('#search');
  const plain = page.frameLocator('#plain');
  const frames = () => page.frames().filter((f) => f.url().startsWith(origin));
  await page.waitForFunction(() => document.querySelectorAll('iframe').length === 2);
  await assert.doesNotReject(async () => {
    for (;;) {
      const running = await Promise.all(frames().map((f) => f.evaluate(() => tolmerak.presents.length > 0).catch(() => false)));
      if (running.length === 2 && running.every(Boolean)) return;
      await page.waitForTimeout(50);
    }
  });
  await page.waitForTimeout(300);
  assert.deepEqual(await page.evaluate(() => [scrollY, document.activeElement.id]), [0, 'search']);
  assert.equal(await plain.locator('#fullscreen').isVisible(), false);
  assert.equal(await page.frameLocator('#allowed').locator('#fullscreen').isVisible(), true);

  // PageDown is the parent's.
  await page.locator('body').click({ position: { x: 900, y: 300 } });
  await page.keyboard.press('PageDown');
  await page.waitForFunction(() => scrollY > 0);

  // A click on the picture is a key and gives it the keys: Space skips.
  const frame = await (await page.$('#plain')).contentFrame();
  await frame.waitForFunction(() => tolmerak.taken.length === 0);
  await plain.locator('#screen').click();
  await frame.waitForFunction(() => tolmerak.taken.length === 1);
  assert.equal(await frame.evaluate(() => document.activeElement.id), 'screen');
  // PageDown may still be scrolling smoothly: the place is taken once it has settled.
  let scrolled = -1;
  for (let y = await page.evaluate(() => scrollY); y !== scrolled; ) {
    scrolled = y;
    await page.waitForTimeout(200);
    y = await page.evaluate(() => scrollY);
  }
  await page.keyboard.press('Space');
  await frame.waitForFunction(() => tolmerak.taken.length === 2);
  // Space went to the demo, not to the article's scrolling.
  assert.equal(await page.evaluate(() => scrollY), scrolled);
  // Where the page may not go fullscreen, F11 is the browser's.
  await frame.evaluate(() => {
    window.seen = [];
    addEventListener('keydown', (e) => seen.push(e.defaultPrevented));
  });
  await page.keyboard.press('F11');
  assert.deepEqual(await frame.evaluate(() => seen), [false]);
  assert.deepEqual(errors, []);
  await context.close();
  parent.close();
});

// The canvas at the device pixels of its box, and the picture on it as the window's sharp
// scaling makes it: along a row (and a column) each device pixel lies within one picture pixel
// and shows it as it is, or straddles the edge between two and shows a blend of them, so every
// block is as wide as the next but for the one blended device pixel at its edge.
function checkLine(picture, shown, what) {
  const { source, output } = { source: picture.length / 4, output: shown.length / 4 };
  let blended = 0;
  const widths = new Map();
  for (let x = 0; x < output; ++x) {
    const from = (x * source) / output, to = ((x + 1) * source) / output;
    const a = Math.floor(from), b = Math.min(Math.ceil(to) - 1, source - 1);
    const pixel = shown.subarray(x * 4, x * 4 + 3);
    const left = picture.subarray(a * 4, a * 4 + 3), right = picture.subarray(b * 4, b * 4 + 3);
    assert.ok(b - a <= 1, `${what}: device pixel ${x} covers ${a} to ${b}`);
    if (a === b || left.every((v, i) => v === right[i])) {
      assert.deepEqual([...pixel], [...left], `${what}: device pixel ${x} should be picture pixel ${a}`);
      widths.set(a, (widths.get(a) ?? 0) + 1);
    } else {
      ++blended;
      for (let c = 0; c < 3; ++c) {
        assert.ok(pixel[c] >= Math.min(left[c], right[c]) - 1 && pixel[c] <= Math.max(left[c], right[c]) + 1,
                  `${what}: device pixel ${x} is no blend of picture pixels ${a} and ${b}`);
      }
    }
  }
  return blended;
}

test('at DPR 1, 2 and 3 and three sizes, pixels are whole blocks, their edges blended', async () => {
  for (const deviceScaleFactor of [1, 2, 3]) {
    for (const viewport of [{ width: 1000, height: 760 }, { width: 777, height: 555 }, { width: 390, height: 844 }]) {
      const what = `DPR ${deviceScaleFactor} at ${viewport.width} × ${viewport.height}`;
      const context = await browser.newContext({ viewport, deviceScaleFactor });
      const { page } = await openPage(context, `${origin}/?start=12:00:00`);
      await waitForPicture(page, native.frame(2));
      await page.waitForFunction(() => {
        const c = document.getElementById('screen');
        return c.width === tolmerak.deviceSize?.width && c.height === tolmerak.deviceSize?.height;
      });
      const got = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const box = canvas.getBoundingClientRect();
        const picture = tolmerak.picture;
        const read = (c, x, y, w, h) => btoa(String.fromCharCode(...c.getContext('2d').getImageData(x, y, w, h).data));
        // A device row in the middle of picture row 100, and a device column in the middle of
        // picture column 160: both rows (columns) pure, all of each line is the picture's.
        const y = Math.floor((100.5 * canvas.height) / picture.height);
        const x = Math.floor((160.5 * canvas.width) / picture.width);
        return { size: [canvas.width, canvas.height], box: [box.width * devicePixelRatio, box.height * devicePixelRatio],
                 row: [read(picture, 0, 100, picture.width, 1), read(canvas, 0, y, canvas.width, 1)],
                 column: [read(picture, 160, 0, 1, picture.height), read(canvas, x, 0, 1, canvas.height)] };
      });
      assert.ok(Math.abs(got.size[0] - got.box[0]) <= 1 && Math.abs(got.size[1] - got.box[1]) <= 1,
                `${what}: canvas ${got.size} for a box of ${got.box} device pixels`);
      const bytes = (b64) => Uint8Array.from(Buffer.from(b64, 'base64'));
      const blendsAcross = checkLine(bytes(got.row[0]), bytes(got.row[1]), `${what}, across`);
      const blendsDown = checkLine(bytes(got.column[0]), bytes(got.column[1]), `${what}, down`);
      assert.ok(blendsAcross + blendsDown > 0 || got.size[0] % 320 === 0, `${what}: no blended pixel`);
      await context.close();
    }
  }
});

test('while the program loads the page says so; the picture shows when it has the keys', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  // The program held back until the loading line has been seen.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await context.route('**/tolmerak.wasm', async (route) => { await held; await route.continue(); });
  const { page } = await openPage(context, `${origin}/?start=12:00:00`);
  await page.waitForSelector('#loading', { state: 'visible' });
  assert.equal(await page.locator('#loading').textContent(), 'Loading the demo…');
  release();
  await waitForPicture(page, native.frame(2));
  assert.equal(await page.locator('#loading').isVisible(), false);
  const ring = () => page.evaluate(() => getComputedStyle(document.getElementById('screen')).outlineStyle);
  assert.equal(await ring(), 'solid');
  await page.focus('#restart');
  assert.equal(await ring(), 'none');
  await context.close();
});
