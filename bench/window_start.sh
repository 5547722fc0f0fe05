#!/bin/bash
# How fast the window is there, and how much memory it takes, set beside the bare SDL program
# (bench/bare_presenter): from exec to the first picture presented, peak resident memory, and the
# threads left once it runs (llvmpipe's among them), for tolmerak's default start, for
# --renderer software and for the bare program. Each under an Xvfb of its own at 1920 × 1080 (with
# openbox where it is installed), ROUNDS times (default 3), each run ended with SIGTERM after
# three seconds.
#
#   bench/window_start.sh [-r ROUNDS] [-d BUILD-DIR]     (default: 3 rounds, build/bench, made by make bench)
set -euo pipefail

. "$(cd "$(dirname "$0")" && pwd)/bare_common.sh"

python3 - "$timed" "$bare" "$rounds" <<'PY'
import os, shutil, signal, statistics, subprocess, sys, tempfile, time

timed, bare, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
ways = {"default": [timed, "--start-time", "12:00:00"],
        "software": [timed, "--start-time", "12:00:00", "--renderer", "software"],
        "bare": [bare]}

def display():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24",
                               "-nolisten", "tcp"], pass_fds=[write],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    name = ":" + number.decode().strip()
    manager = None
    if shutil.which("openbox"):
        manager = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=name),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    return server, manager, name

def one(command):
    server, manager, name = display()
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "presents")
        env = dict(os.environ, DISPLAY=name, TOLMERAK_PRESENT_LOG=log)
        start = time.monotonic()
        program = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", os.path.join(work, "time")]
                                   + command, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        first = None
        while first is None and time.monotonic() - start < 10:
            if os.path.exists(log) and os.path.getsize(log) > 0:
                first = time.monotonic() - start
            else:
                time.sleep(0.0005)
        time.sleep(max(0.0, 3 - (time.monotonic() - start)))
        children = subprocess.run(["pgrep", "-P", str(program.pid)], capture_output=True,
                                  text=True).stdout.split()
        names = []
        for pid in children:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/comm") as comm:
                    names.append(comm.read().strip())
            os.kill(int(pid), signal.SIGTERM)
        program.wait()
        peak = int(open(os.path.join(work, "time")).read().split()[-1]) / 1024
    if manager:
        manager.terminate()
        manager.wait()
    server.terminate()
    server.wait()
    return first * 1000, peak, len(names), sum("llvmpipe" in n for n in names)

runs = {way: [] for way in ways}
for round_ in range(rounds):
    print(f"round {round_ + 1} of {rounds}", file=sys.stderr)
    for way, command in ways.items():
        runs[way].append(one(command))

def spread(values, digits):
    return " / ".join(f"{v:.{digits}f}" for v in (min(values), statistics.median(values), max(values)))

print(f"{rounds} rounds; min / median / max")
for way, values in runs.items():
    print(f"{way:9} first picture {spread([v[0] for v in values], 1)} ms, peak resident "
          f"{spread([v[1] for v in values], 1)} MB, threads {spread([v[2] for v in values], 0)},"
          f" llvmpipe threads {spread([v[3] for v in values], 0)}")
for way in ("default", "software"):
    first = [v[0] / b[0] for v, b in zip(runs[way], runs["bare"])]
    peak = [v[1] / b[1] for v, b in zip(runs[way], runs["bare"])]
    print(f"{way:9} ÷ bare: first picture {spread(first, 2)}, peak resident {spread(peak, 2)}")
PY
