// The node build against the native one: the whole demo from noon shows the frames the whole-run
// tests keep, records the same GIF byte for byte, and refuses the options that need a window.
//   node node_run_test.mjs NODE_BUILD_JS NATIVE_BINARY TEST_DATA_DIR

import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import {
  closeSync, copyFileSync, ftruncateSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync,
  writeFileSync, writeSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';

import { decodeGif } from './images.mjs';

const [nodeBuild, nativeBinary, testData] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), 'tolmerak-node-'));
after(() => rmSync(work, { recursive: true, force: true }));

function runNode(...args) {
  return spawnSync(process.execPath, [nodeBuild, ...args], { encoding: 'latin1' });
}

// The frame shown at each time: the last one presented at or before it.
function shownAt(log, t) {
  let shown = null;
  for (const [at, hash] of log) {
    if (at > t) break;
    shown = hash;
  }
  return shown;
}

let baselineEnd = 0;

function readLog(file) {
  return readFileSync(file, 'latin1').trim().split('\n').map((line) => {
    const [at, hash] = line.split('\t');
    return [Number(at), hash];
  });
}

test('the whole demo: the kept frames, and the native GIF byte for byte', () => {
  const nodeGif = join(work, 'node.gif');
  const nativeGif = join(work, 'native.gif');
  const hashes = join(work, 'hashes.tsv');
  const node = runNode('--start-time', '12:00:00', '--record', nodeGif, '--frame-hashes', hashes);
  assert.equal(node.status, 0, node.stderr);
  const native = spawnSync(nativeBinary, ['--headless', '--start-time', '12:00:00', '--record', nativeGif]);
  assert.equal(native.status, 0, String(native.stderr));

  const log = readLog(hashes);
  baselineEnd = log.at(-1)[0];
  const expected = readFileSync(join(testData, 'demo_frames.tsv'), 'latin1').trim().split('\n');
  assert.ok(expected.length > 0);
  for (const row of expected) {
    const [what, t, hash] = row.split('\t');
    assert.equal(shownAt(log, Number(t)), hash, `${what} at ${t} s`);
  }
  assert.ok(readFileSync(nodeGif).equals(readFileSync(nativeGif)), 'the GIFs differ');
});

test('a key script and a drive of its own reach the program', () => {
  // A key during the title's hold shortens it, and so the whole run.
  const early = join(work, 'early.tsv');
  const run = runNode('--start-time=12:00:00', '--keys', '0.5', '--frame-hashes', early);
  assert.equal(run.status, 0, run.stderr);
  const end = readLog(early).at(-1)[0];
  assert.ok(end < baselineEnd - 1, `ended at ${end} s, without the key at ${baselineEnd} s`);

  const empty = mkdtempSync(join(work, 'drive-'));
  const missing = runNode('--drive-c', empty, '--start-time', '12:00:00');
  assert.equal(missing.status, 1);
  assert.match(missing.stdout, /File not found/);
});

test('options that need a window or PNG files, and bad values, are refused with status 2', () => {
  const cases = [
    [['--frames', 'x'], /--frames is not available in the node build/],
    [['--fullscreen'], /--fullscreen is not available/],
    [['--renderer', 'software'], /--renderer is not available/],
    [['--scaling=nearest'], /--scaling is not available/],
    [['--record', 'x.mp4'], /--record: x\.mp4: video: native build/],
    [['--record', 'x.MKV'], /video: native build/],
    [['--video-size', '640x480'], /--video-size is not available/],
    [['--video-rate', '60'], /--video-rate is not available/],
    [['--start-time', '25:00:00'], /--start-time: expected/],
    [['--keys', '1:nokey'], /--keys: expected/],
    [['--record-from', '3'], /--record-from works only with --record/],
    [['--record'], /--record: 1 required FILE.gif missing/],
    [['--bogus'], /The following argument was not expected: --bogus/],
  ];
  for (const [args, message] of cases) {
    const run = runNode(...args);
    assert.equal(run.status, 2, args.join(' '));
    assert.match(run.stderr, message, args.join(' '));
  }
});

test('a recording or frame hashes into drive C are refused before they can overwrite what the demo lists', () => {
  const drive = mkdtempSync(join(work, 'drive-'));
  const autoexec = join(drive, 'AUTOEXEC.BAT');
  writeFileSync(autoexec, '@ECHO OFF\r\n');
  for (const option of ['--record', '--frame-hashes']) {
    const run = runNode('--drive-c', drive, option, autoexec);
    assert.equal(run.status, 2, option);
    assert.match(run.stderr, new RegExp(`${option}: .* is a file of drive C \\(`));
    assert.equal(readFileSync(autoexec, 'latin1'), '@ECHO OFF\r\n', option);
  }
});

// A drive C of its own: the sample's CONFIG.SYS, and AUTOEXEC.BAT as `make` leaves it.
function driveWith(make) {
  const drive = mkdtempSync(join(work, 'drive-'));
  copyFileSync(join(nodeBuild, '..', 'drive_c', 'CONFIG.SYS'), join(drive, 'CONFIG.SYS'));
  make(join(drive, 'AUTOEXEC.BAT'));
  return drive;
}

// A file of `size` bytes that are all a hole but for `text` at `at`.
function sparse(file, size, at, text) {
  const fd = openSync(file, 'w');
  ftruncateSync(fd, size);
  if (text) writeSync(fd, text, at, 'latin1');
  closeSync(fd);
}

test('large and hostile files read as natively: holes, offsets past 2 and 4 GiB, a FIFO', () => {
  const hashesOf = (drive) => {
    const file = `${drive}.tsv`;
    const run = runNode('--start-time', '12:00:00', '--drive-c', drive, '--frame-hashes', file);
    assert.equal(run.status, 0, run.stderr);
    return readFileSync(file, 'latin1');
  };
  // A hole reads as the NULs it stands for, which no line keeps: the same listing as the text alone.
  const text = 'REM ONE\r\nREM TWO\r\n';
  const plain = hashesOf(driveWith((autoexec) => writeFileSync(autoexec, text, 'latin1')));
  const far = 3 * 2 ** 30 + 12345;
  assert.equal(hashesOf(driveWith((autoexec) => sparse(autoexec, far + text.length, far, text))),
               plain, 'the text after 3 GiB of hole');

  const hole = driveWith((autoexec) => sparse(autoexec, 2 ** 31, 0, ''));
  const start = Date.now();
  const run = runNode('--start-time', '12:00:00', '--drive-c', hole);
  assert.equal(run.status, 0, run.stderr);
  assert.ok(Date.now() - start < 1500, `a 2 GiB hole took ${Date.now() - start} ms`);

  const fifo = driveWith((autoexec) => spawnSync('mkfifo', [autoexec]));
  const opened = Date.now();
  const refused = runNode('--start-time', '12:00:00', '--drive-c', fifo);
  assert.equal(refused.status, 1);
  assert.match(refused.stdout, /Path\/File access error/);
  assert.ok(Date.now() - opened < 1500, 'the FIFO blocked');
});

test('outputs that are no regular file are refused at once, and nothing is written through them', () => {
  const fifo = join(work, 'out-fifo');
  spawnSync('mkfifo', [fifo]);
  for (const args of [['--record', fifo], ['--frame-hashes', fifo], ['--record', '/dev/null']]) {
    const run = runNode('--start-time', '12:00:00', ...args);
    assert.equal(run.status, 2, args.join(' '));
    assert.match(run.stderr, /is a (FIFO|device); name a regular file or a new one/, args.join(' '));
  }
  const same = join(work, 'same');
  const run = runNode('--record', same, '--frame-hashes', same);
  assert.equal(run.status, 2);
  assert.match(run.stderr, /--record and --frame-hashes name the same path/);
});

// SIGINT is the break and SIGTERM ends the run, as natively: status 0, `*Break*` for the break,
// and a recording that decodes to its end.
for (const [signal, out] of [['SIGINT', '*Break*'], ['SIGTERM', '']]) {
  test(`${signal} during a recording leaves a whole GIF`, async () => {
    const gif = join(work, `${signal}.gif`);
    const child = spawn(process.execPath, [nodeBuild, '--start-time', '12:00:00', '--record', gif]);
    let stdout = '';
    child.stdout.on('data', (chunk) => { stdout += chunk.toString('latin1'); });
    const ended = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
    await new Promise((resolve) => setTimeout(resolve, 400));
    const sent = Date.now();
    child.kill(signal);
    const code = await ended;
    assert.ok(Date.now() - sent < 2000, `${signal} took ${Date.now() - sent} ms`);
    assert.equal(code, 0);
    assert.equal(stdout, out);
    const decoded = decodeGif(readFileSync(gif));
    assert.ok(decoded.images.length > 1);
  });
}
