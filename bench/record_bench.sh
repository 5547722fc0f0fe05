#!/usr/bin/env bash
# Records the whole demo headless, as a GIF (--record) and as PNG frames (--frames), and sets
# that GIF beside the same GIF after gifsicle -O3 and beside a GIF that ffmpeg encodes from the
# PNG frames with their presentation times. Then the same for video: --record demo.mp4 (H.264
# at 1440 × 1080, 70.086 Hz, nearest scaling) beside ffmpeg encoding the PNG frames with the same
# codec, settings, size and rate, both measured against the lossless --record demo.mkv (PSNR and
# SSIM with ffmpeg's filters). Prints the time and the size of each.
#
# Usage: bench/record_bench.sh [TOLMERAK] [OUTPUT_FOLDER]   (VIDEO_ONLY=1: the video part alone)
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

if [ -z "${VIDEO_ONLY:-}" ]; then
t0=$(now)
"$program" "${demo[@]}" --record "$out/demo.gif" >/dev/null
t1=$(now)
report "--record" "$t0" "$t1" "$out/demo.gif"

t0=$(now)
gifsicle -O3 "$out/demo.gif" -o "$out/demo-O3.gif"
t1=$(now)
report "gifsicle -O3" "$t0" "$t1" "$out/demo-O3.gif"
fi

t0=$(now)
"$program" "${demo[@]}" --frames "$out/frames" >/dev/null
t1=$(now)
report "--frames" "$t0" "$t1" "$out/frames"

# The run's length is the recording's: the sum of its delays (without the GIF: a retrace after
# the last picture).
if [ -n "${VIDEO_ONLY:-}" ]; then
length=$(awk -F '\t' '{ t = $2 } END { printf "%.2f", t + 0.0143 }' "$out/frames/frames.tsv")
else
length=$(gifsicle --info "$out/demo.gif" |
  awk '/delay/ { for (i = 1; i <= NF; ++i) if ($i == "delay") { sub("s", "", $(i + 1)); t += $(i + 1) } }
       END { printf "%.2f", t }')
fi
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

if [ -z "${VIDEO_ONLY:-}" ]; then
t0=$(now)
ffmpeg -v error -y -f concat -i "$out/frames/frames.ffconcat" \
  -vf "scale=640:480:flags=neighbor,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1:dither=none" \
  -fps_mode vfr -final_delay "$final" "$out/demo-ffmpeg.gif"
t1=$(now)
report "ffmpeg from the frames" "$t0" "$t1" "$out/demo-ffmpeg.gif"
fi

# Video: the recorder against ffmpeg from the frames, the same H.264 settings, at the VGA's rate.
# ffmpeg's fps filter with round=up shows at each frame the last picture presented at or before
# it, as the recorder does.
rate=125875/1796
video=(--video-size 1440x1080 --scaling nearest)
t0=$(now)
"$program" "${demo[@]}" "${video[@]}" --record "$out/demo.mkv" >/dev/null
t1=$(now)
report "--record demo.mkv" "$t0" "$t1" "$out/demo.mkv"
t0=$(now)
"$program" "${demo[@]}" "${video[@]}" --record "$out/demo.mp4" >/dev/null
t1=$(now)
report "--record demo.mp4" "$t0" "$t1" "$out/demo.mp4"
t0=$(now)
ffmpeg -v error -y -f concat -i "$out/frames/frames.ffconcat" \
  -vf "scale=1440:1080:flags=neighbor:out_color_matrix=bt709:out_range=tv,fps=$rate:round=up,format=yuv420p" \
  -c:v libx264 -preset medium -crf 18 -profile:v high -color_primaries bt709 -color_trc bt709 \
  -colorspace bt709 -color_range tv -movflags empty_moov+default_base_moof+frag_keyframe \
  -frag_duration 1000000 "$out/demo-ffmpeg.mp4"
t1=$(now)
report "ffmpeg from the frames, mp4" "$t0" "$t1" "$out/demo-ffmpeg.mp4"
# The same encoder on the recorder's own frames (the lossless file, converted as the recorder
# converts): what the same pictures cost when ffmpeg does the encoding.
t0=$(now)
ffmpeg -v error -y -i "$out/demo.mkv" \
  -vf "scale=out_color_matrix=bt709:out_range=tv:flags=area+accurate_rnd+full_chroma_inp,format=yuv420p" \
  -c:v libx264 -preset medium -crf 18 -profile:v high -color_primaries bt709 -color_trc bt709 \
  -colorspace bt709 -color_range tv -movflags empty_moov+default_base_moof+frag_keyframe \
  -frag_duration 1000000 "$out/demo-ffmpeg-same.mp4"
t1=$(now)
report "ffmpeg from demo.mkv, mp4" "$t0" "$t1" "$out/demo-ffmpeg-same.mp4"
t0=$(now)
"$program" "${demo[@]}" --record "$out/demo.webm" >/dev/null
t1=$(now)
report "--record demo.webm (sharp)" "$t0" "$t1" "$out/demo.webm"

# Quality against the lossless file, frames paired by number, both in BT.709 4:2:0.
quality() {  # video
  local ref="[1:v]setpts=N/(70*TB),scale=out_color_matrix=bt709:out_range=tv:flags=area+accurate_rnd+full_chroma_inp,format=yuv420p"
  local graph="[0:v]setpts=N/(70*TB),format=yuv420p,split[a][b];$ref,split[c][d];[a][c]psnr=stats_file=$1.psnr;[b][d]ssim"
  local ssim
  ssim=$(ffmpeg -nostdin -i "$1" -i "$out/demo.mkv" -lavfi "$graph" -f null - 2>&1 |
    sed -n 's/.*SSIM .*All:\([0-9.]*\).*/\1/p')
  awk -v name="$(basename "$1")" -v ssim="$ssim" '
    { split($6, a, ":"); v = a[2] == "inf" ? 99 : a[2]; s += v; n++; if (n == 1 || v < min) min = v }
    END { printf "%-20s %d frames, PSNR mean %.2f dB, lowest %.2f dB, SSIM %s\n", name, n, s / n, min, ssim }' \
    "$1.psnr"
}
quality "$out/demo.mp4"
quality "$out/demo-ffmpeg.mp4"
quality "$out/demo-ffmpeg-same.mp4"
echo "run length ${length} s; files in $out"
