#!/usr/bin/env bash
# Records the whole demo headless, as a GIF (--record) and as PNG frames (--frames), and sets
# that GIF beside the same GIF after gifsicle -O3 and beside a GIF that ffmpeg encodes from the
# PNG frames with their presentation times. Prints the time and the size of each.
#
# Usage: bench/record_bench.sh [TOLMERAK] [OUTPUT_FOLDER]
#   TOLMERAK       the program (default: build/bench/tolmerak, made by make bench)
#   OUTPUT_FOLDER  where the files go (default: a fresh folder under /tmp, kept for a look)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/bench/tolmerak}
out=${2:-$(mktemp -d "${TMPDIR:-/tmp}/tolmerak-record-bench-XXXXXX")}
demo=(--headless --start-time 12:00:00)

for tool in gifsicle ffmpeg; do
  command -v "$tool" >/dev/null || { echo "record_bench: $tool is missing" >&2; exit 1; }
done
[ -x "$program" ] || { echo "record_bench: no program at $program (make build first)" >&2; exit 1; }
mkdir -p "$out"
rm -rf "$out/frames"

now() { date +%s.%N; }
size() { du -sb "$1" | cut -f1; }
report() {  # label, start, end, file or folder
  awk -v label="$1" -v start="$2" -v end="$3" -v bytes="$(size "$4")" -v path="$4" \
    'BEGIN { printf "%-28s %7.3f s %12d bytes  %s\n", label, end - start, bytes, path }'
}

t0=$(now)
"$program" "${demo[@]}" >/dev/null
t1=$(now)
echo "demo without capture: $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }') s"

t0=$(now)
"$program" "${demo[@]}" --record "$out/demo.gif" >/dev/null
t1=$(now)
report "--record" "$t0" "$t1" "$out/demo.gif"

t0=$(now)
gifsicle -O3 "$out/demo.gif" -o "$out/demo-O3.gif"
t1=$(now)
report "gifsicle -O3" "$t0" "$t1" "$out/demo-O3.gif"

t0=$(now)
"$program" "${demo[@]}" --frames "$out/frames" >/dev/null
t1=$(now)
report "--frames" "$t0" "$t1" "$out/frames"

# The run's length is the recording's: the sum of its delays.
length=$(gifsicle --info "$out/demo.gif" |
  awk '/delay/ { for (i = 1; i <= NF; ++i) if ($i == "delay") { sub("s", "", $(i + 1)); t += $(i + 1) } }
       END { printf "%.2f", t }')
# Each frame lasts until the next one, the last until the end of the run (the GIF muxer takes
# that one as -final_delay, in hundredths).
awk -F '\t' -v end="$length" '
  { name[NR] = sprintf("%06d.png", $1); at[NR] = $2 }
  END {
    print "ffconcat version 1.0"
    for (i = 1; i <= NR; ++i) {
      d = (i < NR ? at[i + 1] : end) - at[i]
      if (d < 0.01) d = 0.01
      printf "file %s\nduration %.6f\n", name[i], d
    }
  }' "$out/frames/frames.tsv" >"$out/frames/frames.ffconcat"
final=$(awk -F '\t' -v end="$length" '{ t = $2 } END { d = int((end - t) * 100 + 0.5); print (d < 2 ? 2 : d) }' \
  "$out/frames/frames.tsv")

t0=$(now)
ffmpeg -v error -y -f concat -i "$out/frames/frames.ffconcat" \
  -vf "scale=640:480:flags=neighbor,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1:dither=none" \
  -fps_mode vfr -final_delay "$final" "$out/demo-ffmpeg.gif"
t1=$(now)
report "ffmpeg from the frames" "$t0" "$t1" "$out/demo-ffmpeg.gif"
echo "run length ${length} s; files in $out"
