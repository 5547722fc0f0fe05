#!/bin/bash
# The window set beside the barest SDL program showing the same demo (bench/bare_presenter):
# CPU seconds per wall second over the whole demo and in the fires (31 s to 60 s), for
# --scaling sharp and --scaling nearest, as ratios to the bare program. Each round runs the three
# side by side (each under its own Xvfb at 1920 × 1080, so the window opens at 1280 × 960, as the
# bare one does), so that they share the machine's load; ratios are per round.
#
#   bench/window_vs_bare.sh [-r ROUNDS] [-d BUILD-DIR]     (default: 3 rounds, build/bench, made by make bench)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build/bench"
rounds=3
while [ $# -gt 0 ]; do
  case "$1" in
    -r) rounds=$2; shift 2 ;;
    -d) build=$2; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "window_vs_bare: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
done
timed="$build/bench/tolmerak_timed"
bare="$build/bench/bare_presenter"
for binary in "$timed" "$bare"; do
  [ -x "$binary" ] || { echo "window_vs_bare: no $binary (make bench first)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for round in $(seq "$rounds"); do
  echo "round $round of $rounds" >&2
  # Started a little apart, so that each finds a display number of its own.
  "$here/window_bench.sh" -R 31-60 -b "$bare" > "$work/bare.$round" &
  sleep 3
  "$here/window_bench.sh" -R 31-60 -b "$timed" -- --start-time 12:00:00 --scaling sharp \
    > "$work/sharp.$round" &
  sleep 3
  "$here/window_bench.sh" -R 31-60 -b "$timed" -- --start-time 12:00:00 --scaling nearest \
    > "$work/nearest.$round" &
  wait
done

python3 - "$work" "$rounds" <<'PY'
import re, statistics, sys

work, rounds = sys.argv[1], int(sys.argv[2])

def figures(name, round_):
    text = open(f"{work}/{name}.{round_}").read()
    whole = float(re.search(r"CPU per wall second: ([0-9.]+)", text).group(1))
    fires = float(re.search(r"CPU from 31 s to 60 s: ([0-9.]+)", text).group(1))
    present = float(re.search(r"present takes: +mean ([0-9.]+) ms", text).group(1))
    return whole, fires, present

def spread(values):
    return (f"{min(values):.3f} / {statistics.median(values):.3f} / {max(values):.3f}")

runs = {name: [figures(name, r) for r in range(1, rounds + 1)]
        for name in ("bare", "sharp", "nearest")}
print(f"{rounds} rounds; min / median / max")
for name, values in runs.items():
    print(f"{name:8} CPU whole demo {spread([v[0] for v in values])}, fires"
          f" {spread([v[1] for v in values])}, one present {spread([v[2] for v in values])} ms")
for name in ("sharp", "nearest"):
    whole = [v[0] / b[0] for v, b in zip(runs[name], runs["bare"])]
    fires = [v[1] / b[1] for v, b in zip(runs[name], runs["bare"])]
    print(f"{name:8} ÷ bare: whole demo {spread(whole)}, fires {spread(fires)}")
PY
