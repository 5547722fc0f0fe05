// One table of command lines, good, bad and at the edges, run against the native program and the
// node build: each gives the status and the first line of standard error the table expects, both
// give the same standard output, and where a line records, both record the same bytes.
//   node command_line_table.mjs NATIVE_BINARY NODE_BUILD_JS
// Without the node build (no build/web/node yet) the table is run against the native program
// alone, and says so.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';

const [nativeBinary, nodeBuild] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), 'tolmerak-lines-'));
after(() => rmSync(work, { recursive: true, force: true }));

// GIF stands for a recording of the build's own; NOON for --start-time 12:00:00; a run that
// goes ahead is cut short with a break at 12 s (the native program is the sanitizer build).
const GIF = Symbol('gif');
const NOON = ['--start-time', '12:00:00'];
const BREAK = ['--keys', '12:ctrl-break'];
const expectedForm = {
  seconds: 'seconds from 0 to under 1000000',
  time: 'HH:MM:SS[.hh]',
  keys: 'T[:KEY][,...] (T seconds under 1000000, KEY a character of code page 865, space, enter, esc, tab, backspace, f1 to f12 or ctrl-break)',
};
const bad = (option, form, value) =>
  `tolmerak: error: ${option}: expected ${expectedForm[form]}, got '${value}'`;
const empty = (option) => `tolmerak: error: ${option}: an empty value`;

// [arguments after --headless, exit status, first line of standard error ('' for none)]
const table = [
  // Seconds: a decimal number, exponents and "-0" among them, 0 or more and under a million.
  [[...NOON, ...BREAK, '--record', GIF, '--record-from', '1e1'], 0, ''],
  [[...NOON, ...BREAK, '--record', GIF, '--record-from', '-0'], 0, ''],
  [[...NOON, ...BREAK, '--record', GIF, '--record-from', '.5'], 0, ''],
  [[...NOON, ...BREAK, '--record', GIF, '--record-from', '5.'], 0, ''],
  [[...NOON, ...BREAK, '--record', GIF, '--record-from=1.1E1'], 0, ''],
  [[...NOON, ...BREAK, '--record', GIF, '--record-from', '6e-1'], 0, ''],
  [[...NOON, '--record', GIF, '--record-from', '1e308'], 2, bad('--record-from', 'seconds', '1e308')],
  [[...NOON, '--record', GIF, '--record-from', '1e6'], 2, bad('--record-from', 'seconds', '1e6')],
  [[...NOON, '--record', GIF, '--record-from', 'nan'], 2, bad('--record-from', 'seconds', 'nan')],
  [[...NOON, '--record', GIF, '--record-from', 'inf'], 2, bad('--record-from', 'seconds', 'inf')],
  [[...NOON, '--record', GIF, '--record-from', '-1'], 2, bad('--record-from', 'seconds', '-1')],
  [[...NOON, '--record', GIF, '--record-from', '+1'], 2, bad('--record-from', 'seconds', '+1')],
  [[...NOON, '--record', GIF, '--record-from', '0x10'], 2, bad('--record-from', 'seconds', '0x10')],
  [[...NOON, '--record', GIF, '--record-from', '1e'], 2, bad('--record-from', 'seconds', '1e')],
  [[...NOON, '--record', GIF, '--record-from', '1,5'], 2, bad('--record-from', 'seconds', '1,5')],
  [[...NOON, '--record', GIF, '--record-from', ' 1'], 2, bad('--record-from', 'seconds', ' 1')],
  [[...NOON, '--record', GIF, '--record-from', '1 '], 2, bad('--record-from', 'seconds', '1 ')],
  [[...NOON, '--record', GIF, '--record-from', ''], 2, empty('--record-from')],
  [[...NOON, '--record', GIF, '--record-from='], 2, 'tolmerak: error: --record-from: 1 required SECONDS missing'],
  [[...NOON, '--record-from', '1e1'], 2, 'tolmerak: error: --record-from works only with --record'],
  // Times of day.
  [['--start-time', '23:59:59.99', '--keys', '0:ctrl-break'], 0, ''],
  [['--start-time', '00:00:00.5', '--keys', '0:ctrl-break'], 0, ''],
  [['--start-time', '24:00:00'], 2, bad('--start-time', 'time', '24:00:00')],
  [['--start-time', '12:00'], 2, bad('--start-time', 'time', '12:00')],
  [['--start-time', '12:00:00.123'], 2, bad('--start-time', 'time', '12:00:00.123')],
  [['--start-time', ' 12:00:00'], 2, bad('--start-time', 'time', ' 12:00:00')],
  [['--start-time', ''], 2, empty('--start-time')],
  // Key scripts: their times are seconds as above.
  [[...NOON, '--keys', '1e1:space,12:ctrl-break'], 0, ''],
  [[...NOON, '--keys', '-0:x,.5:enter,2e0,12:ctrl-break'], 0, ''],
  [[...NOON, '--keys', '1:nokey'], 2, bad('--keys', 'keys', '1:nokey')],
  [[...NOON, '--keys', 'nan'], 2, bad('--keys', 'keys', 'nan')],
  [[...NOON, '--keys', '1e308'], 2, bad('--keys', 'keys', '1e308')],
  [[...NOON, '--keys', '1, 2'], 2, bad('--keys', 'keys', '1, 2')],
  [[...NOON, '--keys', ''], 2, empty('--keys')],
  // The command line itself.
  [[...NOON, '--bogus'], 2, 'tolmerak: error: The following argument was not expected: --bogus'],
  [[...NOON, 'extra'], 2, 'tolmerak: error: The following argument was not expected: extra'],
  [[...NOON, '--record'], 2, 'tolmerak: error: --record: 1 required FILE.gif missing'],
  [[...NOON, '--drive-c', ''], 2, empty('--drive-c')],
  [['--version'], 0, ''],
];

function run(command, args) {
  return spawnSync(command[0], [...command.slice(1), '--headless', ...args], {
    encoding: 'latin1',
  });
}

const builds = [['native', [nativeBinary]]];
if (existsSync(nodeBuild)) {
  builds.push(['node', [process.execPath, nodeBuild]]);
} else {
  console.log(`# no node build at ${nodeBuild}: the native program alone`);
}

test('every command line of the table: the same status and message in every build', () => {
  table.forEach(([args, status, message], row) => {
    const outcomes = builds.map(([name, command]) => {
      const gif = join(work, `${name}-${row}.gif`);
      const outcome = run(command, args.map((arg) => (arg === GIF ? gif : arg)));
      const what = `${name}: ${args.map(String).join(' ')}`;
      assert.equal(outcome.status, status, `${what}\n${outcome.stderr}`);
      assert.equal(outcome.stderr.split('\n')[0], message, what);
      return { outcome, gif: args.includes(GIF) && status === 0 ? readFileSync(gif) : null };
    });
    for (const { outcome, gif } of outcomes.slice(1)) {
      const what = args.map(String).join(' ');
      assert.equal(outcome.stdout, outcomes[0].outcome.stdout, what);
      if (gif) assert.ok(gif.equals(outcomes[0].gif), `${what}: the recordings differ`);
    }
  });
});

test('a recording from 1e1 seconds is the one from 10 seconds', () => {
  for (const [name, command] of builds) {
    const files = ['1e1', '10'].map((from) => {
      const gif = join(work, `${name}-from-${from}.gif`);
      const args = [...NOON, ...BREAK, '--record', gif, '--record-from', from];
      assert.equal(run(command, args).status, 0);
      return readFileSync(gif);
    });
    assert.ok(files[0].equals(files[1]), name);
  }
});
