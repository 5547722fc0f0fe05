#!/bin/bash
# What each set of scripts/install-deps adds to a fresh minimal Debian 12, and the Debian package:
# its size, and what installing it adds to a fresh one. Prints the README's two tables (Markdown)
# with the date. Needs root (scripts/fresh-root); a few minutes.
#   bench/install_sets.sh [WORKDIR]   (default build/install-sets, made anew)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(realpath -m "${1:-build/install-sets}")
rm -rf "$work"
mkdir -p "$work"

# Run in each root (seen there as /out): the base upgraded, so that only what is installed on top
# is counted, and `summary` to read apt-get's own account of what an install would add.
cat >"$work/common.sh" <<'EOF'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >/dev/null
apt-get upgrade -y -q >/dev/null
# One tab-separated line: NAME NAMED ADDS FETCH DISK, from `apt-get install --assume-no` output.
summary() {
  awk -v name="$1" -v named="$2" '
    / newly installed/ { adds = $3 }
    /^Need to get/ {  # "Need to get 1.2 MB of archives", or "16 MB/210 MB" when some are at hand
      fetch = $0; sub(/^Need to get /, "", fetch); sub(/ of archives.*/, "", fetch)
      sub(/.*\//, "", fetch)
    }
    /^After this operation/ { disk = $4 " " $5 }
    END { print name "\t" named "\t" adds "\t" fetch "\t" disk }'
}
would_install() {  # NAME NAMED APT-ARGUMENT...: what the install would add
  local name=$1 named=$2
  shift 2
  { apt-get install --assume-no "$@" 2>/dev/null || true; } | summary "$name" "$named"
}
EOF

cat >"$work/sets.sh" <<'EOF'
. /out/common.sh
dpkg-query -W | wc -l >/out/base
for set in run test bench fuzz package web web-bench; do
  packages=$(scripts/install-deps --list "$set")
  # As install-deps installs them: without what they only recommend.
  would_install "$set" "$(echo $packages | wc -w)" --no-install-recommends $packages >>/out/sets.tsv
done
./make package >/out/package.log 2>&1 || { tail -n 30 /out/package.log >&2; exit 1; }
cp build/package/tolmerak_*_*.deb /out/
EOF
scripts/fresh-root --out "$work" "$work/sets" 'bash /out/sets.sh'

deb=$(ls "$work"/tolmerak_*_*.deb)
cat >"$work/deb.sh" <<EOF
. /out/common.sh
cp /out/$(basename "$deb") /tmp/
# As a user installs it: apt install ./tolmerak_...deb, with what it recommends.
would_install package 1 /tmp/$(basename "$deb") >/out/deb.tsv
EOF
scripts/fresh-root --out "$work" "$work/installed" 'bash /out/deb.sh'

echo "Measured $(date +%Y-%m-%d) with \`bench/install_sets.sh\` on a fresh Debian 12"
echo "(\`debootstrap --variant=minbase bookworm\` with its updates, $(cat "$work/base") packages)."
echo
echo "| Set | Packages it names | Adds | To fetch | On disk |"
echo "|---|---|---|---|---|"
awk -F'\t' '{ printf "| `%s` | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5 }' "$work/sets.tsv"
echo
echo "| The package | |"
echo "|---|---|"
echo "| \`$(basename "$deb")\` | $(stat -c %s "$deb" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta') bytes |"
echo "| installed size | $(dpkg-deb -f "$deb" Installed-Size) KiB |"
awk -F'\t' '{ printf "| `apt install` of it on the fresh Debian | adds %s packages, %s to fetch, %s on disk |\n", $3, $4, $5 }' \
  "$work/deb.tsv"
