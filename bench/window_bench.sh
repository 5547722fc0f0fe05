#!/bin/bash
# Measures a run of tolmerak in its window: how regularly it presents and how much CPU it takes.
#
#   bench/window_bench.sh [-b BINARY] [-s SECONDS] [-H FROM-TO] [-R FROM-TO] [-- OPTIONS...]
#
# Without a display it runs itself under Xvfb (xvfb-run -s "-screen 0 1920x1080x24"), with openbox
# as its window manager where that is installed. The run ends by itself, or with SIGTERM after
# SECONDS. With -H the window is hidden (unmapped, as a window manager does when it minimises
# one) FROM seconds into the run and shown again at TO.
# BINARY may be bench/bare_presenter as well (then no OPTIONS). Reported:
#   - present intervals (mean, 95th percentile) while the picture moves, that is between presents
#     less than 100 ms apart, and the number of presents;
#   - the time one present takes (asked for until done), mean and 95th percentile;
#   - CPU seconds per wall second over the whole run, and over its quietest second;
#   - with -H: CPU per wall second while hidden, and in its busiest second;
#   - with -R: CPU per wall second from FROM to TO seconds into the run (the fires: 31-60).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
binary="$here/../build/bench/bench/tolmerak_timed"
seconds=0
hide=""
range=""
while [ $# -gt 0 ]; do
  case "$1" in
    -b) binary=$2; shift 2 ;;
    -s) seconds=$2; shift 2 ;;
    -H) hide=$2; shift 2 ;;
    -R) range=$2; shift 2 ;;
    --) shift; break ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "window_bench: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
done
binary=$(realpath "$binary")
[ -x "$binary" ] || { echo "window_bench: no program at $binary (make build first)" >&2; exit 2; }

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "window_bench: no display and no xvfb-run" >&2; exit 2; }
  WINDOW_BENCH_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" -b "$binary" \
    -s "$seconds" ${hide:+-H "$hide"} ${range:+-R "$range"} -- "$@"
fi
if [ -n "${WINDOW_BENCH_OWN_DISPLAY:-}" ] && command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  manager=$!
  trap 'kill "$manager" 2>/dev/null || true' EXIT
  sleep 0.5
fi

work=$(mktemp -d)
trap 'rm -rf "$work"; [ -z "${manager:-}" ] || kill "$manager" 2>/dev/null || true' EXIT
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
hidden_from=0 hidden_to=0 shown=1
if [ -n "$hide" ]; then
  command -v xdotool >/dev/null || { echo "window_bench: -H needs xdotool" >&2; exit 2; }
  hidden_from=${hide%-*} hidden_to=${hide#*-}
  window=$(xdotool search --sync --pid "$program" --name tolmerak | head -1)
fi
while kill -0 "$program" 2>/dev/null; do
  echo "$(date +%s%N) $(cpu_ns "$program")" >> "$work/samples"
  elapsed=$(( ($(date +%s%N) - started) / 1000000000 ))
  if [ -n "$hide" ] && [ "$shown" = 1 ] && [ "$elapsed" -ge "$hidden_from" ] &&
     [ "$elapsed" -lt "$hidden_to" ]; then
    xdotool windowunmap "$window" 2>/dev/null || true
    shown=0
  elif [ -n "$hide" ] && [ "$shown" = 0 ] && [ "$elapsed" -ge "$hidden_to" ]; then
    xdotool windowmap "$window" 2>/dev/null || true
    shown=2
  fi
  if [ "$seconds" != 0 ] && [ $(( ($(date +%s%N) - started) / 1000000000 )) -ge "$seconds" ]; then
    kill -TERM "$program"
    break
  fi
  sleep 1
done
status=0
wait "$timer" || status=$?

read -r wall user sys < "$work/time"
python3 - "$log" "$work/samples" "$wall" "$user" "$sys" "$status" "$*" "$started" \
  "$hidden_from" "$hidden_to" "${range:-0-0}" <<'EOF'
import sys

(log, samples, wall, user, sys_time, status, options, started, hidden_from, hidden_to,
 span) = sys.argv[1:]
started, hidden_from, hidden_to = int(started), int(hidden_from), int(hidden_to)
span_from, span_to = (int(v) for v in span.split("-"))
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
hidden = []  # (wall ns, cpu ns, share) of the seconds wholly hidden
spanned = []  # (wall ns, cpu ns) of the seconds wholly within -R
rows = [tuple(map(int, l.split())) for l in open(samples) if l.strip()]
for (t0, c0), (t1, c1) in zip(rows, rows[1:]):
    share = (c1 - c0) / (t1 - t0)
    quietest = share if quietest is None else min(quietest, share)
    # From a second after hiding, so that the last presents before it are not counted.
    if (hidden_to > hidden_from and t0 - started >= (hidden_from + 1) * 1e9
            and t1 - started <= hidden_to * 1e9):
        hidden.append((t1 - t0, c1 - c0, share))
    if span_to > span_from and t0 - started >= span_from * 1e9 and t1 - started <= span_to * 1e9:
        spanned.append((t1 - t0, c1 - c0))

print(f"options:            {options or '(none)'}   exit status {status}")
print(f"presents:           {len(asked)}")
print(f"present intervals:  {stats(intervals)}  ({len(intervals)} while moving)")
print(f"present takes:      {stats(costs)}")
print(f"CPU per wall second: {cpu / wall:.4f} over {wall:.2f} s"
      + (f", quietest second {quietest:.4f}" if quietest is not None else ""))
if spanned:
    share = sum(c for _, c in spanned) / sum(w for w, _ in spanned)
    print(f"CPU from {span_from} s to {span_to} s: {share:.4f} per wall second")
if hidden:
    share = sum(c for _, c, _ in hidden) / sum(w for w, _, _ in hidden)
    print(f"CPU while hidden:   {share:.4f} per wall second over {len(hidden)} s,"
          f" busiest second {max(s for _, _, s in hidden):.4f}")
EOF
