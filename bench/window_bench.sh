#!/bin/bash
# Measures a run of tolmerak in its window: how regularly it presents and how much CPU it takes.
#
#   bench/window_bench.sh [-b BINARY] [-s SECONDS] [-- TOLMERAK-OPTIONS...]
#
# Without a display it runs itself under Xvfb (xvfb-run -s "-screen 0 1280x1024x24"). The run
# ends by itself, or with SIGTERM after SECONDS. Reported:
#   - present intervals (mean, 95th percentile) while the picture moves, that is between presents
#     less than 100 ms apart, and the number of presents;
#   - the time one present takes (asked for until done), mean and 95th percentile;
#   - CPU seconds per wall second over the whole run, and over its quietest second.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
binary="$here/../build/release/bench/tolmerak_timed"
seconds=0
while [ $# -gt 0 ]; do
  case "$1" in
    -b) binary=$2; shift 2 ;;
    -s) seconds=$2; shift 2 ;;
    --) shift; break ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "window_bench: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
done
binary=$(realpath "$binary")
[ -x "$binary" ] || { echo "window_bench: no program at $binary (make build first)" >&2; exit 2; }

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "window_bench: no display and no xvfb-run" >&2; exit 2; }
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" -b "$binary" -s "$seconds" -- "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/presents.tsv"

# CPU time of the process so far, in nanoseconds, from the scheduler's own accounting.
cpu_ns() {
  local total=0 task run rest
  for task in /proc/"$1"/task/*/schedstat; do
    read -r run rest < "$task" 2>/dev/null || continue
    total=$((total + run))
  done
  echo "$total"
}

TOLMERAK_PRESENT_LOG="$log" /usr/bin/time -f "%e %U %S" -o "$work/time" \
  "$binary" "$@" > "$work/stdout" 2> "$work/stderr" &
timer=$!
program=""
for _ in $(seq 100); do
  program=$(pgrep -P "$timer" | head -1 || true)
  [ -n "$program" ] && break
  sleep 0.02
done

# One CPU sample a second while it runs.
started=$(date +%s%N)
: > "$work/samples"
while kill -0 "$program" 2>/dev/null; do
  echo "$(date +%s%N) $(cpu_ns "$program")" >> "$work/samples"
  if [ "$seconds" != 0 ] && [ $(( ($(date +%s%N) - started) / 1000000000 )) -ge "$seconds" ]; then
    kill -TERM "$program"
    break
  fi
  sleep 1
done
status=0
wait "$timer" || status=$?

read -r wall user sys < "$work/time"
python3 - "$log" "$work/samples" "$wall" "$user" "$sys" "$status" "$*" <<'EOF'
import sys

log, samples, wall, user, sys_time, status, options = sys.argv[1:]
wall, cpu = float(wall), float(user) + float(sys_time)

def stats(values):
    if not values:
        return "none"
    values = sorted(values)
    mean = sum(values) / len(values)
    p95 = values[min(len(values) - 1, int(0.95 * len(values)))]
    return f"mean {mean * 1000:.2f} ms, 95th percentile {p95 * 1000:.2f} ms"

asked, done = [], []
for line in open(log):
    a, d = line.split()
    asked.append(float(a))
    done.append(float(d))
intervals = [b - a for a, b in zip(asked, asked[1:]) if b - a < 0.1]
costs = [d - a for a, d in zip(asked, done)]

quietest = None
rows = [tuple(map(int, l.split())) for l in open(samples) if l.strip()]
for (t0, c0), (t1, c1) in zip(rows, rows[1:]):
    share = (c1 - c0) / (t1 - t0)
    quietest = share if quietest is None else min(quietest, share)

print(f"options:            {options or '(none)'}   exit status {status}")
print(f"presents:           {len(asked)}")
print(f"present intervals:  {stats(intervals)}  ({len(intervals)} while moving)")
print(f"present takes:      {stats(costs)}")
print(f"CPU per wall second: {cpu / wall:.4f} over {wall:.2f} s"
      + (f", quietest second {quietest:.4f}" if quietest is not None else ""))
EOF
