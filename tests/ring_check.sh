#!/bin/sh
# The rings of the program, each allowed to include only what lies inside it:
#   the program (src/font, src/render, src/demo, src/program)  the PC
#   the PC (src/pc)                                            nothing else
#   the scalers (src/scaling)                                  nothing else
#   capture (src/capture)                                      the PC, the scalers
#   hosts (src/host)                                           the PC, the scalers
#   the glue (src/cli, src/main)                               everything
# Only hosts and capture talk to SDL, libpng or giflib; the program and the PC to none of them nor
# to emscripten, which of the glue only the entry points use. No include climbs out with "../".
#
#   ring_check.sh SRC        names every include in the tree at SRC that crosses a ring
#   ring_check.sh --self     shows that a crossing include added to each ring is named, in a copy
#                            of the tree
#   ring_check.sh --compile BUILD
#                            shows, with the compile commands of the build folder BUILD, that
#                            every library of a ring finds an include of what it may use, and all
#                            that includes in turn, and fails to find a header of each ring it may
#                            not (the preprocessor alone: what a library can find is all it asks)
set -eu

includes='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
program='font|render|demo|program'

# grep_ring NAME PATTERN FOLDER...: the includes in the folders that match PATTERN.
grep_ring() {
  name=$1 pattern=$2
  shift 2
  if grep -rnE "$includes($pattern)" "$@"; then
    echo "  ^ $name" >&2
    return 1
  fi
}

check() {
  src=$1
  found=0
  grep_ring "the program includes more than the PC" \
    "\"(host|capture|cli|main|scaling)/|<SDL|\"SDL|<png\.h|<gif_lib\.h|<emscripten|<chafa" \
    "$src/font" "$src/render" "$src/demo" "$src/program" || found=1
  grep_ring "the PC includes another ring" \
    "\"($program|host|capture|cli|main|scaling)/|<SDL|\"SDL|<png\.h|<gif_lib\.h|<emscripten|<chafa" \
    "$src/pc" || found=1
  grep_ring "the scalers include another ring" \
    "\"($program|pc|host|capture|cli|main)/|<SDL|\"SDL|<png\.h|<gif_lib\.h|<emscripten" \
    "$src/scaling" || found=1
  grep_ring "capture includes the program, a host or the glue" \
    "\"($program|host|cli|main)/|<SDL|\"SDL|<emscripten" "$src/capture" || found=1
  grep_ring "a host includes the program, capture or the glue" \
    "\"($program|capture|cli|main)/|<png\.h|<gif_lib\.h" "$src/host" || found=1
  grep_ring "the glue talks to SDL, libpng, giflib or chafa itself" \
    "<SDL|\"SDL|<png\.h|<gif_lib\.h|<chafa" "$src/cli" "$src/main" || found=1
  grep_ring "the command line talks to emscripten" "<emscripten" "$src/cli" || found=1
  grep_ring "an include climbs out of its folder" '"\.\./' "$src" || found=1
  return $found
}

# For --self: a file of each ring and an include it may not have.
crossings='demo/run_demo.cpp "host/window/window_host.h"
render/draw_text.cpp "capture/capture.h"
font/load_font.cpp "cli/command_line.h"
program/program.h "scaling/picture_scale.h"
pc/pc.cpp "demo/run_demo.h"
pc/vga/vga.cpp "host/keys/key_table.h"
pc/dos/dos_files.cpp "capture/capture.h"
scaling/picture_scale.cpp "pc/vga/picture.h"
capture/gif/gif_file.cpp "demo/run_demo.h"
capture/png_writer.cpp "host/process/signal_watch.h"
capture/capture_files.cpp "cli/drive_c.h"
host/window/window_host.cpp "capture/capture.h"
host/headless/headless_host.cpp "cli/command_line.h"
host/web/web_host.cpp "main/native_main.h"
host/keys/key_table.cpp "program/program.h"
cli/command_line.cpp <SDL2/SDL.h>
cli/option_values.cpp <emscripten.h>
main/native_main.cpp <png.h>
demo/title_screen.cpp "../host/keys/key_table.h"'

self_test() {
  here=$(dirname "$0")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -r "$here/../src" "$work/src"
  check "$work/src" >/dev/null 2>&1 || { echo "the tree itself crosses a ring" >&2; exit 1; }
  missed=0
  echo "$crossings" | while read -r file include; do
    cp "$work/src/$file" "$work/kept"
    echo "#include $include" >>"$work/src/$file"
    if check "$work/src" >/dev/null 2>&1; then
      echo "#include $include in src/$file went unnoticed" >&2
      echo 1 >"$work/missed"
    fi
    mv "$work/kept" "$work/src/$file"
  done
  [ ! -e "$work/missed" ] || exit 1
  echo "each of $(echo "$crossings" | wc -l) crossing includes was named"
}

# The ring a source file belongs to, by its folder; empty for the glue and anything else.
ring_of() {
  case $1 in
    */src/font/* | */src/render/* | */src/demo/* | */src/program/*) echo program ;;
    */src/pc/*) echo pc ;;
    */src/scaling/*) echo scaling ;;
    */src/capture/*) echo capture ;;
    */src/host/*) echo host ;;
    *) echo ;;
  esac
}

# What a ring may include, and a header of each ring it may not.
allowed_of() {
  case $1 in
    program) echo '"pc/pc.h" "font/font.h"' ;;
    pc) echo '"pc/host.h"' ;;
    scaling) echo '"scaling/window_layout.h"' ;;
    capture) echo '"pc/vga/picture.h" "capture/capture.h" "scaling/window_layout.h"' ;;
    host) echo '"pc/host.h" "host/keys/key_table.h" "scaling/window_layout.h"' ;;
  esac
}
refused_of() {
  program='"font/font.h" "render/draw_text.h" "demo/run_demo.h" "program/program.h"'
  others='"cli/command_line.h" "main/native_main.h"'
  case $1 in
    program) echo "\"host/keys/key_table.h\" \"capture/capture.h\" \"scaling/window_layout.h\" $others" ;;
    pc) echo "$program \"host/keys/key_table.h\" \"capture/capture.h\" \"scaling/window_layout.h\" $others" ;;
    scaling) echo "$program \"pc/host.h\" \"host/keys/key_table.h\" \"capture/capture.h\" $others" ;;
    capture) echo "$program \"host/keys/key_table.h\" $others" ;;
    host) echo "$program \"capture/capture.h\" $others" ;;
  esac
}

# try FLAGS INCLUDE: preprocesses `#include INCLUDE` with the compile command's flags in its
# $folder; prints what the compiler says.
try() {
  echo "#include $2" | (cd "$folder" && eval "$1 -E -o /dev/null -x c++ -") 2>&1
}

compile_test() {
  build=$1
  commands="$build/compile_commands.json"
  [ -f "$commands" ] || { echo "no $commands" >&2; exit 1; }
  failed=0
  checked=0
  seen=' '
  # One source file of each library: its command, up to the output file, is the library's flags,
  # to be run in the command's folder (the web builds' commands name response files there).
  awk '/^ *"directory": "/ { sub(/^ *"directory": "/, ""); sub(/",$/, ""); folder = $0 }
       /^ *"command": "/ {
         if (match($0, / -o CMakeFiles\/[^\/]*\.dir\//) == 0) next
         target = substr($0, RSTART + 4, RLENGTH - 5)
         flags = substr($0, 1, RSTART - 1); sub(/^ *"command": "/, "", flags)
         if (match($0, / -c [^ ]*"/) == 0) next
         print folder, target, substr($0, RSTART + 4, RLENGTH - 5), flags
       }' "$commands" >"$build/ring_check.commands"
  while read -r folder target file flags; do
    target=$(basename "$target" .dir)
    ring=$(ring_of "$file")
    [ -n "$ring" ] || continue
    case $seen in *" $target "*) continue ;; esac
    seen="$seen$target "
    flags=$(printf '%s' "$flags" | sed 's/\\"/"/g')
    for include in $(allowed_of "$ring"); do
      if ! said=$(try "$flags" "$include"); then
        echo "$target ($ring) cannot include $include:" >&2
        echo "$said" | head -5 >&2
        failed=1
      fi
    done
    for include in $(refused_of "$ring"); do
      checked=$((checked + 1))
      if said=$(try "$flags" "$include"); then
        echo "$target ($ring) may include $include" >&2
        failed=1
      elif ! echo "$said" | grep -qE 'No such file|file not found'; then
        echo "$target ($ring): $include fails for another reason:" >&2
        echo "$said" | head -5 >&2
        failed=1
      fi
    done
  done <"$build/ring_check.commands"
  rm -f "$build/ring_check.commands"
  [ "$checked" -gt 0 ] || { echo "no library of a ring in $commands" >&2; exit 1; }
  [ "$failed" -eq 0 ] || exit 1
  echo "$checked crossing includes refused across the libraries:$seen"
}

case "${1:-}" in
  --self)
    self_test
    ;;
  --compile)
    compile_test "${2:?usage: ring_check.sh --compile BUILD}"
    ;;
  *)
    check "${1:?usage: ring_check.sh SRC | --self | --compile BUILD}" || {
      echo "these includes cross a ring" >&2
      exit 1
    }
    ;;
esac
