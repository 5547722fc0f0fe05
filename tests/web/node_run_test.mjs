// The node build against the native one: the whole demo from noon shows the frames the whole-run
// tests keep, records the same GIF byte for byte, and refuses the options that need a window.
//   node node_run_test.mjs NODE_BUILD_JS NATIVE_BINARY TEST_DATA_DIR

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';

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
    assert.match(run.stderr, new RegExp(`${option}: .* is inside drive C`));
    assert.equal(readFileSync(autoexec, 'latin1'), '@ECHO OFF\r\n', option);
  }
});
