#!/usr/bin/env node
// The node build's command: runs the program (tolmerak-program.js) in a worker thread, so that
// this thread is free to take the process's signals while the program runs without a pause.
// SIGINT is the break; SIGTERM, SIGHUP and SIGQUIT end the run as closing the window does; each
// is noted in a word the program reads (kInterrupted 1, kTerminated 2), as the native program's
// handlers note them. SIGPIPE is ignored, as node ignores it anyway. The program's exit status is
// the process's.
'use strict';
const { Worker } = require('worker_threads');
const path = require('path');

const signals = new Int32Array(new SharedArrayBuffer(4));
const program = new Worker(path.join(__dirname, 'tolmerak-program.js'), {
  argv: process.argv.slice(2),
  workerData: { signals },
});
for (const [name, bit] of [['SIGINT', 1], ['SIGTERM', 2], ['SIGHUP', 2], ['SIGQUIT', 2]]) {
  process.on(name, () => Atomics.or(signals, 0, bit));
}
program.on('error', (error) => {
  process.stderr.write(`tolmerak: ${error && error.message ? error.message : error}\n`);
  process.exitCode = 1;
});
program.on('exit', (code) => process.exit(process.exitCode || code));
