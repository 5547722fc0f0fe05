// What the browser tests of the page share: the native build's frames, and waiting for an exact
// picture on the page's canvas.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { decodeIndexedPng } from './images.mjs';

// FNV-1a of RGBA bytes, 32 bits: the same function runs in the page (see withHash).
export function hashRgba(bytes) {
  let h = 0x811c9dc5;
  for (let i = 0; i < bytes.length; ++i) h = Math.imul(h ^ bytes[i], 0x01000193) >>> 0;
  return h;
}

// Makes hashRgba available in every document the page opens.
export async function withHash(page) {
  await page.addInitScript({ content: `window.hashRgba = ${hashRgba.toString()};` });
  return page;
}

// The native headless run's frames in `folder` (run with `args` after the start time), and
// frameAt(seconds): the picture shown then, as RGBA.
export function nativeRun(binary, folder, args) {
  const run = spawnSync(binary, ['--headless', '--start-time', '12:00:00', '--frames', folder, ...args]);
  assert.equal(run.status, 0, String(run.stderr));
  const times = readFileSync(join(folder, 'frames.tsv'), 'latin1').trim().split('\n')
    .map((line) => Number(line.split('\t')[1]));
  const frame = (n) => decodeIndexedPng(readFileSync(join(folder, `${String(n).padStart(6, '0')}.png`)));
  return {
    frame,
    frameAt(seconds) {
      let n = 0;
      while (n < times.length && times[n] <= seconds) ++n;
      return frame(n);
    },
  };
}

// Waits until the canvas holds exactly `frame`; resolves to the page's clock when it was shown.
export function waitForPicture(page, frame, timeout = 5000) {
  return page.waitForFunction(
    ({ width, height, hash }) => {
      const canvas = document.getElementById('screen');
      if (canvas.width !== width || canvas.height !== height) return false;
      const shown = canvas.getContext('2d').getImageData(0, 0, width, height).data;
      return window.hashRgba(shown) === hash && tolmerak.presents.at(-1);
    },
    { width: frame.width, height: frame.height, hash: hashRgba(frame.rgba) },
    { timeout, polling: 'raf' },
  ).then((handle) => handle.jsonValue());
}
