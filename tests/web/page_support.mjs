// What the page's browser tests share: the native run's frames, the picture the page shows, and
// waiting for a given one.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { decodeIndexedPng } from './images.mjs';

// FNV-1a of RGBA bytes, 32 bits: the same function runs in the page.
export function hashRgba(bytes) {
  let h = 0x811c9dc5;
  for (let i = 0; i < bytes.length; ++i) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
  return h;
}

// The native headless run from 12:00:00 with `args`, its distinct frames in `folder`: each
// frame's time (seconds) and a reader of it as RGBA.
export function nativeRun(binary, folder, args = []) {
  const run = spawnSync(binary, ['--headless', '--start-time', '12:00:00', '--frames', folder, ...args]);
  assert.equal(run.status, 0, String(run.stderr));
  const times = readFileSync(join(folder, 'frames.tsv'), 'latin1').trim().split('\n')
    .map((line) => Number(line.split('\t')[1]));
  const frame = (n) => decodeIndexedPng(readFileSync(join(folder, `${String(n).padStart(6, '0')}.png`)));
  return { times, frame };
}

// Opens the page (`query` after the origin's /) in a new page of `context`, the hash function
// installed; collects the page's errors.
export async function openPage(context, url) {
  const page = await context.newPage();
  await page.addInitScript({ content: `window.hashRgba = ${hashRgba.toString()};` });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  return { page, errors };
}

// Waits until the page's picture is exactly `frame` (in `where`: a page or a frame); resolves to
// the page's clock when it was shown.
export function waitForPicture(where, frame, timeout = 5000) {
  return where.waitForFunction(
    ({ width, height, hash }) => {
      const picture = tolmerak.picture;
      if (!picture || picture.width !== width || picture.height !== height) return false;
      if (window.hashRgba(picture.getContext('2d').getImageData(0, 0, width, height).data) !== hash) return false;
      return tolmerak.presents.at(-1);
    },
    { width: frame.width, height: frame.height, hash: hashRgba(frame.rgba) },
    { timeout, polling: 'raf' },
  ).then((handle) => handle.jsonValue());
}

export const runState = (where) => where.evaluate(() => document.body.dataset.run);

// Answers a stop as a visitor does: once the status line asks for a key, `answer` (a key, a tap),
// and again each second until the run has ended, for the stop takes no key for a short while
// after it asks; within 20 seconds.
export async function answerStop(page, answer) {
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('Hit any key'));
  const deadline = Date.now() + 20000;
  for (;;) {
    await answer();
    try {
      await page.waitForFunction(() => document.body.dataset.run === 'ended', null, { timeout: 1000 });
      return;
    } catch (e) {
      if (e.name !== 'TimeoutError' || Date.now() > deadline) throw e;
    }
  }
}

// Of a nativeRun, the frame shown at `seconds` into the run.
export function frameAt(run, seconds) {
  let n = 0;
  while (n < run.times.length && run.times[n] <= seconds) ++n;
  return run.frame(n);
}
