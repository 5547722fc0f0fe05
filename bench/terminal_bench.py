#!/usr/bin/env python3
"""Measures the whole demo in --terminal: the bytes it writes to the terminal, and its CPU.

  bench/terminal_bench.py [-b BINARY] [-g blocks|sixel|kitty|ascii] [-c COLSxROWS]
                          [-r BYTES-PER-SECOND]

The terminal is a pseudo-terminal of COLS x ROWS cells (default 200x60) of 8 x 16 pixels that
this script reads, at most BYTES-PER-SECOND when -r is given (a slow link: what the terminal has
not taken holds the program's writes back). The program is the benchmark build, which logs the
time of every present (TOLMERAK_PRESENT_LOG). Reported:
  - bytes written per second of the demo: mean, and the busiest second;
  - pictures written, of the pictures the PC presented, and how many of the presents followed
    by a hold (100 ms or more without a new one) never reached the terminal during that hold;
  - the demo's length (its last present) and the wall time of the run;
  - CPU seconds per wall second.
"""

import argparse
import fcntl
import os
import pty
import resource
import select
import struct
import sys
import tempfile
import termios
import time

END_OF_PICTURE = b"\x1b[?2026l"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-b", "--binary",
                        default=os.path.join(here, "..", "build", "bench", "bench",
                                             "tolmerak_timed"))
    parser.add_argument("-g", "--graphics", default="blocks")
    parser.add_argument("-c", "--cells", default="200x60")
    parser.add_argument("-r", "--rate", type=float, default=0.0)
    args = parser.parse_args()
    cols, rows = (int(n) for n in args.cells.split("x"))
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"terminal_bench: no program at {args.binary} (make bench builds it)")

    work = tempfile.mkdtemp(prefix="terminal-bench-")
    log = os.path.join(work, "presents.tsv")
    env = {"PATH": "/usr/bin:/bin", "TERM": "xterm-256color", "COLORTERM": "truecolor",
           "TOLMERAK_PRESENT_LOG": log}
    pid, master = pty.fork()
    if pid == 0:
        os.execve(args.binary, [args.binary, "--terminal", "--terminal-graphics", args.graphics,
                                "--start-time", "12:00:00"], env)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, cols * 8, rows * 16))
    os.kill(pid, 28)  # SIGWINCH: the size set after the start

    start = time.monotonic()
    per_second = {}
    marks = []  # times at which a picture was whole on the terminal
    tail = b""
    budget, last = 0.0, start
    while True:
        now = time.monotonic()
        want = 1 << 16
        if args.rate > 0:
            budget = min(budget + (now - last) * args.rate, args.rate * 0.01 + 4096)
            last = now
            want = int(budget)
            if want < 1:
                time.sleep(0.001)
                continue
        ready, _, _ = select.select([master], [], [], 0.01)
        if not ready:
            continue
        try:
            data = os.read(master, want)
        except OSError:
            break
        if not data:
            break
        now = time.monotonic()
        if args.rate > 0:
            budget -= len(data)
        second = int(now - start)
        per_second[second] = per_second.get(second, 0) + len(data)
        seen = tail + data
        at = seen.find(END_OF_PICTURE)
        while at >= 0:
            marks.append(now - start)
            at = seen.find(END_OF_PICTURE, at + 1)
        tail = seen[-(len(END_OF_PICTURE) - 1):]
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - start
    cpu = usage.ru_utime + usage.ru_stime

    presents = []
    with open(log) as f:
        for line in f:
            asked, _ = line.split("\t")
            presents.append(float(asked))
    total = sum(per_second.values())
    seconds = max(per_second) + 1 if per_second else 1
    # The program's clock starts a few milliseconds after this script's (at the program's start,
    # after the fork): a picture presented at T is on the terminal after T on this clock.
    slack = 0.05
    held, missed = 0, []
    # The last present is followed by the end, not by a hold.
    for i, at in enumerate(presents[:-1]):
        until = presents[i + 1]
        if until - at < 0.1:
            continue
        held += 1
        if not any(at <= m <= until + slack for m in marks):
            missed.append(at)

    print(f"terminal: {cols} x {rows} cells, {args.graphics}"
          + (f", read at {args.rate / 1e6:g} MB/s" if args.rate > 0 else ", read at once"))
    print(f"bytes: {total} in all, {total / presents[-1] / 1e3:.1f} kB per second of the demo "
          f"(mean), {max(per_second.values()) / 1e3:.1f} kB in the busiest second")
    print(f"pictures: {len(marks)} written of {len(presents)} presented; presents before a "
          f"hold: {held}, of them not shown during the hold: {len(missed)}"
          + (" (at " + ", ".join(f"{m:.3f}" for m in missed) + " s)" if missed else ""))
    print(f"demo: last present at {presents[-1]:.3f} s; run {wall:.3f} s wall; "
          f"exit status {os.waitstatus_to_exitcode(status)}")
    print(f"cpu: {cpu:.2f} s, {cpu / wall:.3f} s per wall second")
    os.remove(log)
    os.rmdir(work)


if __name__ == "__main__":
    main()
