#!/bin/sh
# The rings of the program. The program and the PC (src/font, src/render, src/demo,
# src/pc, src/program) include nothing of the hosts, capture or the command line, nor SDL, libpng,
# giflib or emscripten; capture includes no host and no command line; the command line and
# main include none of those libraries either.
#   ring_check.sh SRC        checks the tree at SRC; names every include that crosses a ring
#   ring_check.sh --self     shows that a crossing include is caught, in a copy of the tree
#   ring_check.sh --compile CXX ROOT
#                            shows that the program's include root ROOT admits the PC's
#                            headers and refuses a host's
set -eu

check() {
  src=$1
  found=0
  inner='"(host|capture|cli)/|<SDL|SDL\.h|<png\.h|<gif_lib\.h|<emscripten'
  if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*($inner)" \
      "$src/font" "$src/render" "$src/demo" "$src/pc" "$src/program"; then
    found=1
  fi
  if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*("(host|cli)/|<SDL|SDL\.h|<emscripten)' \
      "$src/capture"; then
    found=1
  fi
  # Only hosts and capture talk to SDL, libpng, giflib or emscripten.
  if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*(<SDL|"SDL|<png\.h|<gif_lib\.h|<emscripten)' \
      "$src/cli" "$src/main.cpp"; then
    found=1
  fi
  if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\./' "$src"; then
    found=1
  fi
  return $found
}

case "${1:-}" in
  --self)
    here=$(dirname "$0")
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp -r "$here/../src" "$work/src"
    check "$work/src" >/dev/null || { echo "the tree itself crosses a ring" >&2; exit 1; }
    echo '#include "host/window/window_host.h"' >> "$work/src/demo/run_demo.cpp"
    if check "$work/src" >/dev/null; then
      echo "an include of a host from the demo went unnoticed" >&2
      exit 1
    fi
    ;;
  --compile)
    cxx=$2 root=$3
    echo '#include "pc/pc.h"' | "$cxx" -std=c++20 -fsyntax-only -I "$root" -x c++ - ||
      { echo "the program's include root misses the PC" >&2; exit 1; }
    if echo '#include "host/window/window_host.h"' |
        "$cxx" -std=c++20 -fsyntax-only -I "$root" -x c++ - 2>/dev/null; then
      echo "the program's include root admits a host's header" >&2
      exit 1
    fi
    ;;
  *)
    check "${1:?usage: ring_check.sh SRC | --self | --compile CXX ROOT}" || {
      echo "these includes cross a ring" >&2
      exit 1
    }
    ;;
esac
