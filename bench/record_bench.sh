#!/usr/bin/env bash
# Records the whole demo headless, as a GIF (--record) and as PNG frames (--frames), and sets
# that GIF beside the same GIF after gifsicle -O3 and beside a GIF that ffmpeg encodes from the
# PNG frames with their presentation times. Then video:
# - at the defaults (1440 × 1080, sharp, 70.086 Hz): --record demo.mkv (lossless), demo.mp4 and
#   demo.webm, the two lossy files measured against the lossless one;
# - side by side with ffmpeg, nearest scaling (ffmpeg has no sharp scaler): --record nearest.mp4
#   beside ffmpeg encoding the PNG frames with the same codec, settings, size and rate. Each
#   file's quality is measured against its own lossless source (the recorder's nearest.mkv;
#   ffmpeg's own pictures encoded losslessly), and ffmpeg's also against the recorder's.
# Quality is PSNR (each frame, mean and lowest) and SSIM with ffmpeg's filters, in BT.709 4:2:0,
# frames paired by number. Prints for each the wall time, the CPU time (user and system, all
# threads), the peak resident memory (/usr/bin/time) and the size; the GIF's md5, the videos'
# frame counts and the frame rates ffprobe reports.
#
# Usage: bench/record_bench.sh [TOLMERAK] [OUTPUT_FOLDER]   (VIDEO_ONLY=1: the video part alone)
#   TOLMERAK       the program (default: build/bench/tolmerak, made by make bench)
#   OUTPUT_FOLDER  where the files go (default: a fresh folder under /tmp, kept for a look)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/bench/tolmerak}
out=${2:-$(mktemp -d "${TMPDIR:-/tmp}/tolmerak-record-bench-XXXXXX")}
demo=(--headless --start-time 12:00:00)

for tool in gifsicle ffmpeg ffprobe /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "record_bench: $tool is missing" >&2; exit 1; }
done
[ -x "$program" ] || { echo "record_bench: no program at $program (make build first)" >&2; exit 1; }
mkdir -p "$out"
rm -rf "$out/frames"

size() { du -sb "$1" | cut -f1; }
# Runs a command (its output dropped) and prints a line: label, wall seconds, CPU seconds, peak
# resident memory, and the size of FILE (a file or a folder; none for -).
timed() {  # label file command...
  local label=$1 file=$2
  shift 2
  /usr/bin/time -f "%e %U %S %M" -o "$out/.time" "$@" >/dev/null
  local bytes="" path=""
  [ "$file" = - ] || { bytes="$(size "$file") bytes"; path=$file; }
  awk -v label="$label" -v bytes="$bytes" -v path="$path" \
    '{ printf "%-44s %8.2f s wall %8.2f s CPU %8.1f MB peak %18s  %s\n",
              label, $1, $2 + $3, $4 / 1024, bytes, path }' "$out/.time"
  rm -f "$out/.time"
}

timed "demo without capture" - "$program" "${demo[@]}"

if [ -z "${VIDEO_ONLY:-}" ]; then
timed "--record demo.gif" "$out/demo.gif" "$program" "${demo[@]}" --record "$out/demo.gif"
echo "demo.gif md5 $(md5sum "$out/demo.gif" | cut -d ' ' -f 1)"
timed "gifsicle -O3" "$out/demo-O3.gif" gifsicle -O3 "$out/demo.gif" -o "$out/demo-O3.gif"
fi

timed "--frames" "$out/frames" "$program" "${demo[@]}" --frames "$out/frames"
echo "--frames: $(find "$out/frames" -name '*.png' | wc -l) PNGs"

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
      # Each PNG on a microsecond clock: image2 would put it on a 1/25 s one.
      printf "file %s\noption framerate 1000000\nduration %.6f\n", name[i], d
    }
  }' "$out/frames/frames.tsv" >"$out/frames/frames.ffconcat"
final=$(awk -F '\t' -v end="$length" '{ t = $2 } END { d = int((end - t) * 100 + 0.5); print (d < 2 ? 2 : d) }' \
  "$out/frames/frames.tsv")

if [ -z "${VIDEO_ONLY:-}" ]; then
timed "ffmpeg from the frames" "$out/demo-ffmpeg.gif" \
  ffmpeg -v error -y -f concat -safe 0 -i "$out/frames/frames.ffconcat" \
  -vf "scale=640:480:flags=neighbor,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1:dither=none" \
  -fps_mode vfr -final_delay "$final" "$out/demo-ffmpeg.gif"
fi

# Quality of a video against a lossless one, frames paired by number, both in BT.709 4:2:0.
quality() {  # label video reference
  local to420=format=yuv420p
  # An RGB reference is converted as the recorder converts.
  case $(ffprobe -v error -select_streams v -show_entries stream=pix_fmt -of csv=p=0 "$3") in
    *rgb* | gbr*) to420="scale=out_color_matrix=bt709:out_range=tv:flags=area+accurate_rnd+full_chroma_inp,$to420" ;;
  esac
  local graph="[0:v]settb=1/70,setpts=N,format=yuv420p,split[a][b];[1:v]settb=1/70,setpts=N,$to420,split[c][d];[a][c]psnr=stats_file=$2.psnr;[b][d]ssim"
  local ssim
  ssim=$(ffmpeg -nostdin -i "$2" -i "$3" -lavfi "$graph" -f null - 2>&1 |
    sed -n 's/.*SSIM .*All:\([0-9.]*\).*/\1/p')
  awk -v label="$1" -v ssim="$ssim" '
    { split($6, a, ":"); v = a[2] == "inf" ? 99 : a[2]; s += v; n++; if (n == 1 || v < min) min = v
      if (v < 40) low++ }
    END { printf "%-44s %d frames, PSNR mean %.2f dB, lowest %.2f dB, %d below 40 dB, SSIM %s\n",
                 label, n, s / n, min, low, ssim }' "$2.psnr"
}
# Video at the defaults.
for name in demo.mkv demo.mp4 demo.webm; do
  timed "--record $name" "$out/$name" "$program" "${demo[@]}" --record "$out/$name"
done

# Side by side with ffmpeg. ffmpeg's fps filter with round=up shows at each frame the last
# picture presented at or before it, as the recorder does; the pictures are moved 50 µs earlier
# first, so that one presented at a retrace lands on that frame whichever way its time rounds.
rate=125875/1796
x264=(-c:v libx264 -preset medium -crf 18 -profile:v high -color_primaries bt709 -color_trc bt709
  -colorspace bt709 -color_range tv -movflags empty_moov+default_base_moof+frag_keyframe
  -frag_duration 1000000)
pictures="setpts=PTS-0.00005/TB,scale=1440:1080:flags=neighbor:out_color_matrix=bt709:out_range=tv,fps=$rate:round=up,format=yuv420p"
timed "--record nearest.mkv --scaling nearest" "$out/nearest.mkv" \
  "$program" "${demo[@]}" --scaling nearest --record "$out/nearest.mkv"
timed "--record nearest.mp4 --scaling nearest" "$out/nearest.mp4" \
  "$program" "${demo[@]}" --scaling nearest --record "$out/nearest.mp4"
timed "ffmpeg from the frames, mp4" "$out/ffmpeg.mp4" \
  ffmpeg -v error -y -f concat -safe 0 -i "$out/frames/frames.ffconcat" -vf "$pictures" \
  "${x264[@]}" "$out/ffmpeg.mp4"
timed "ffmpeg from the frames, lossless" "$out/ffmpeg-lossless.mp4" \
  ffmpeg -v error -y -f concat -safe 0 -i "$out/frames/frames.ffconcat" -vf "$pictures" \
  -c:v libx264 -preset veryfast -qp 0 "$out/ffmpeg-lossless.mp4"

quality "demo.mp4 against demo.mkv" "$out/demo.mp4" "$out/demo.mkv"
quality "demo.webm against demo.mkv" "$out/demo.webm" "$out/demo.mkv"
quality "nearest.mp4 against nearest.mkv" "$out/nearest.mp4" "$out/nearest.mkv"
quality "ffmpeg.mp4 against its own lossless" "$out/ffmpeg.mp4" "$out/ffmpeg-lossless.mp4"
quality "ffmpeg.mp4 against nearest.mkv" "$out/ffmpeg.mp4" "$out/nearest.mkv"
for file in demo.mkv demo.mp4 demo.webm nearest.mkv nearest.mp4 ffmpeg.mp4 ffmpeg-lossless.mp4; do
  echo "$file: $(ffprobe -v error -count_packets -select_streams v -show_entries stream=nb_read_packets \
    -of csv=p=0 "$out/$file") frames, rate $(ffprobe -v error -select_streams v \
    -show_entries stream=r_frame_rate -of csv=p=0 "$out/$file")"
done
echo "run length ${length} s; files in $out"
