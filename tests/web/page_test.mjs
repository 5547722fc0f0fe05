// The page in headless Chromium, served from 127.0.0.1: the title exactly as the native build
// shows it, keys, the visitor's files, the error stop, Save GIF, and the picture's shape.
//   node page_test.mjs SITE_DIR PLAYWRIGHT_DIR NATIVE_BINARY

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { decodeGif, decodeIndexedPng } from './images.mjs';
import { launchChromium } from './chromium.mjs';
import { answerStop } from './page_support.mjs';
import { serve } from '../../scripts/serve-web.mjs';

const [siteDir, playwrightDir, nativeBinary] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), 'tolmerak-page-'));
let server, browser, origin, nativeFrames, nativeStop, nativeBreak;

before(async () => {
  server = await serve(siteDir);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchChromium(playwrightDir);
  const frames = join(work, 'frames');
  const run = spawnSync(nativeBinary, ['--headless', '--start-time', '12:00:00', '--frames', frames]);
  assert.equal(run.status, 0, String(run.stderr));
  nativeFrames = frames;
  // Without CONFIG.SYS the run ends in the error stop, its text on the last frame.
  const drive = join(work, 'drive');
  mkdirSync(drive);
  copyFileSync(join(siteDir, '..', 'node', 'drive_c', 'AUTOEXEC.BAT'), join(drive, 'AUTOEXEC.BAT'));
  const stopFrames = join(work, 'stop-frames');
  const stop = spawnSync(nativeBinary, ['--headless', '--start-time', '12:00:00', '--drive-c', drive,
                                        '--frames', stopFrames]);
  assert.equal(stop.status, 1, String(stop.stderr));
  const last = readFileSync(join(stopFrames, 'frames.tsv'), 'latin1').trim().split('\n').length;
  nativeStop = nativeFrame(last, stopFrames);
  // A break during the title: its text on the title.
  const breakFrames = join(work, 'break-frames');
  const broken = spawnSync(nativeBinary, ['--headless', '--start-time', '12:00:00', '--keys',
                                          '0.5:ctrl-break', '--frames', breakFrames]);
  assert.equal(broken.status, 0, String(broken.stderr));
  const lastBreak = readFileSync(join(breakFrames, 'frames.tsv'), 'latin1').trim().split('\n').length;
  nativeBreak = nativeFrame(lastBreak, breakFrames);
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

// The native build's frame `n` (1 is the first presented) as RGBA.
function nativeFrame(n, folder = nativeFrames) {
  return decodeIndexedPng(readFileSync(join(folder, `${String(n).padStart(6, '0')}.png`)));
}

async function open(query = '?start=12:00:00', viewport = { width: 960, height: 760 }) {
  const page = await browser.newPage({ viewport });
  await page.addInitScript({ content: `window.hashRgba = ${hashRgba.toString()};` });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${origin}/${query}`);
  return { page, errors };
}

// FNV-1a of RGBA bytes, 32 bits: the same function runs in the page.
function hashRgba(bytes) {
  let h = 0x811c9dc5;
  for (let i = 0; i < bytes.length; ++i) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
  return h;
}

// Waits until the canvas holds exactly `frame` (its top `rows` only, if given); resolves to the
// page's clock when it was shown.
function waitForPicture(page, frame, timeout = 5000, rows = frame.height) {
  return page.waitForFunction(
    ({ width, height, rows, hash }) => {
      const picture = tolmerak.picture;
      if (!picture || picture.width !== width || picture.height !== height) return false;
      const shown = picture.getContext('2d').getImageData(0, 0, width, rows).data;
      if (window.hashRgba(shown) !== hash) return false;
      return tolmerak.presents.at(-1);
    },
    { width: frame.width, height: frame.height, rows,
      hash: hashRgba(frame.rgba.subarray(0, rows * frame.width * 4)) },
    { timeout, polling: 'raf' },
  ).then((handle) => handle.jsonValue());
}

const runState = (page) => page.evaluate(() => document.body.dataset.run);
const statusText = (page) => page.locator('#status').textContent();

test('the title on the canvas is exactly the native frame', async () => {
  const { page, errors } = await open();
  const title = nativeFrame(2);
  const shownAt = await waitForPicture(page, title);
  console.log(`# title on the canvas ${shownAt.toFixed(0)} ms after the page began to load`);
  const differing = await page.evaluate(({ width, height, base64 }) => {
    const want = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const shown = tolmerak.picture.getContext('2d').getImageData(0, 0, width, height).data;
    return shown.filter((v, i) => v !== want[i]).length;
  }, { width: title.width, height: title.height, base64: title.rgba.toString('base64') });
  assert.equal(differing, 0);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a key during the title shortens its hold', async () => {
  const { page } = await open();
  const titleAt = await waitForPicture(page, nativeFrame(2));
  const pressedAt = await page.evaluate(() => performance.now());
  await page.keyboard.press('Space');
  // Natively the title holds two seconds; the key ends the hold within a retrace or two.
  const changedAt = await waitForPicture(page, nativeFrame(3));
  assert.ok(changedAt - titleAt < 1800, `the title held ${changedAt - titleAt} ms`);
  assert.ok(changedAt - pressedAt < 500, `the key took ${changedAt - pressedAt} ms`);
  await page.close();
});

test('the visitor\'s files are listed and used; without CONFIG.SYS the demo stops', async () => {
  const { page, errors } = await open();
  await waitForPicture(page, nativeFrame(2));
  const autoexec = join(work, 'autoexec.bat');
  const config = join(work, 'Config.Sys');
  writeFileSync(autoexec, '@ECHO OFF\r\nREM mine\r\n');
  writeFileSync(config, 'FILES=40\r\n');
  await page.setInputFiles('#files', [autoexec, config]);
  await page.waitForFunction(() => document.getElementById('files-list').textContent.includes('Config.Sys'));
  assert.equal(await page.locator('#files-list').textContent(), 'Your files: autoexec.bat, Config.Sys');
  // The demo starts again: the title comes back.
  await waitForPicture(page, nativeFrame(2));
  assert.equal(await runState(page), 'running');

  assert.deepEqual(errors, []);
  await page.close();

  // Keys shorten the holds on the way to the listing of c:\config.sys.
  const keyed = await open('?start=12:00:00&keys=0.5,1,1.5,2,2.5,3');
  await waitForPicture(keyed.page, nativeFrame(2));
  // The canvas's box, and the largest 4:3 box the picture's room holds.
  const box = () => keyed.page.evaluate(() => {
    const shown = document.getElementById('screen').getBoundingClientRect();
    const room = document.querySelector('main').getBoundingClientRect();
    // Inside the room for the focus ring, 3 pixels each side.
    const width = Math.min(room.width - 6, ((room.height - 6) * 4) / 3);
    return { shown: [shown.width, shown.height, shown.x + shown.width / 2, shown.y + shown.height / 2],
             fits: [width, (width * 3) / 4, room.x + room.width / 2, room.y + room.height / 2] };
  });
  const fitsExactly = ({ shown, fits }) => shown.every((v, i) => Math.abs(v - fits[i]) < 0.5);
  const boxIn13h = await box();
  assert.ok(fitsExactly(boxIn13h), JSON.stringify(boxIn13h));
  await keyed.page.setInputFiles('#files', [autoexec]);
  await keyed.page.waitForFunction(() => document.getElementById('files-list').textContent !== '');
  assert.equal(await keyed.page.locator('#files-list').textContent(), 'Your files: autoexec.bat');
  await keyed.page.waitForFunction(() => document.body.dataset.run === 'stopped', null, { timeout: 20000 });
  assert.match(await statusText(keyed.page), /File not found/);
  // The stop's text on the picture, as natively; the key prompt follows on the next line.
  await waitForPicture(keyed.page, nativeStop, 2000, 16);
  // 640 × 480 now, as large and as centred as 320 × 200 was, in the room the status leaves.
  const boxIn12h = await box();
  assert.ok(fitsExactly(boxIn12h), JSON.stringify(boxIn12h));
  // A key answers the prompt, and the run is over.
  await answerStop(keyed.page, () => keyed.page.keyboard.press('Enter'));
  assert.deepEqual(keyed.errors, []);
  await keyed.page.close();
});

test('files dropped on the page count as picked ones', async () => {
  const { page, errors } = await open();
  await waitForPicture(page, nativeFrame(2));
  const dropped = await page.evaluateHandle(() => {
    const data = new DataTransfer();
    data.items.add(new File(['FILES=40\r\n'], 'CONFIG.SYS'));
    data.items.add(new File(['notes'], 'README.TXT'));
    return data;
  });
  await page.dispatchEvent('main', 'drop', { dataTransfer: dropped });
  await page.waitForFunction(() => document.getElementById('files-list').textContent !== '');
  assert.equal(await page.locator('#files-list').textContent(), 'Your files: CONFIG.SYS');
  await waitForPicture(page, nativeFrame(2));
  assert.deepEqual(errors, []);
  await page.close();
});

test('Ctrl+C is the break, on the picture too; Restart runs the demo again', async () => {
  const { page, errors } = await open();
  await waitForPicture(page, nativeFrame(2));
  await page.keyboard.press('Control+KeyC');
  await page.waitForFunction(() => document.body.dataset.run === 'stopped');
  assert.match(await statusText(page), /\*Break\*/);
  // The first row of 8 × 8 cells as natively; the key prompt follows on the next.
  await waitForPicture(page, nativeBreak, 2000, 8);
  await page.click('#restart');
  await waitForPicture(page, nativeFrame(2));
  assert.equal(await runState(page), 'running');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.deepEqual(errors, []);
  await page.close();
});

test('Save GIF downloads the run so far as a GIF that decodes', async () => {
  const { page } = await open();
  await waitForPicture(page, nativeFrame(2));
  await page.waitForTimeout(300);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-gif')]);
  assert.equal(download.suggestedFilename(), 'tolmerak.gif');
  const file = join(work, 'saved.gif');
  await download.saveAs(file);
  const gif = decodeGif(readFileSync(file));
  assert.equal(gif.width, 640);
  assert.equal(gif.height, 480);
  assert.ok(gif.images.length >= 2, `${gif.images.length} images`);
  // The run goes on.
  assert.equal(await runState(page), 'running');
  await page.close();
});

test('the canvas is shown 4:3, as large as fits above the controls, a canvas pixel a device pixel', async () => {
  for (const viewport of [{ width: 1000, height: 700 }, { width: 500, height: 900 }]) {
    const { page } = await open('?start=12:00:00', viewport);
    await waitForPicture(page, nativeFrame(2));
    const shape = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect();
      return {
        width: box.width,
        height: box.height,
        room: innerHeight - document.getElementById('controls').getBoundingClientRect().height,
        own: [canvas.width, canvas.height],
        picture: [tolmerak.picture.width, tolmerak.picture.height],
      };
    });
    const what = `${viewport.width}x${viewport.height}: ${JSON.stringify(shape)}`;
    assert.ok(Math.abs(shape.width / shape.height - 4 / 3) < 0.01, what);
    // A ring of 3 pixels around it shows when it has the focus.
    const fits = Math.min(viewport.width - 6, ((shape.room - 6) * 4) / 3);
    assert.ok(Math.abs(shape.width - fits) < 1, what);
    assert.deepEqual(shape.picture, [320, 200], what);
    assert.ok(Math.abs(shape.own[0] - shape.width) <= 1 && Math.abs(shape.own[1] - shape.height) <= 1, what);
    await page.close();
  }
});

test('a bad ?start is one clear line, and no run', async () => {
  const { page } = await open('?start=25:00:00');
  await page.waitForFunction(() => document.body.dataset.run === 'error');
  assert.equal(await statusText(page), "?start: expected HH:MM:SS[.hh], got '25:00:00'");
  await page.close();
});
