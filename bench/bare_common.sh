# What bench/window_start.sh and bench/window_vs_bare.sh share: their options (-r ROUNDS, -d
# BUILD-DIR, --help from the calling script's header), the check that the timed program, the bare
# SDL program and the X tools are there, and a line saying whether openbox is. Sourced; sets here,
# build, rounds, timed and bare.
name=$(basename "$0" .sh)
here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build/bench"
rounds=3
while [ $# -gt 0 ]; do
  case "$1" in
    -r) rounds=$2; shift 2 ;;
    -d) build=$2; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "$name: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
done
timed="$build/bench/tolmerak_timed"
bare="$build/bench/bare_presenter"
for binary in "$timed" "$bare"; do
  [ -x "$binary" ] || { echo "$name: no $binary (make bench first)" >&2; exit 2; }
done
for tool in Xvfb xvfb-run; do
  command -v "$tool" >/dev/null || { echo "$name: needs $tool" >&2; exit 2; }
done
# openbox is the window manager where it is installed; without it the windows have none.
if command -v openbox >/dev/null; then
  echo "$name: window manager openbox" >&2
else
  echo "$name: no window manager (openbox is not installed)" >&2
fi
