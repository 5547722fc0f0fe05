#!/bin/sh
# make, where make itself may be missing (a minimal Debian): installs it first, as root or
# through sudo, then runs make with the same arguments. Each make target installs the rest of
# what it needs (scripts/install-deps).
set -eu
cd "$(dirname "$0")"
command -v make >/dev/null 2>&1 || scripts/install-deps make
exec make "$@"
