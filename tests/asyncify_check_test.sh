#!/bin/sh
# The link check of the page's Asyncify remove-list (cmake/asyncify_link_check.sh), on stand-in
# links: one that reports a pattern matching nothing fails and leaves no output behind; a clean
# one passes with its status and output kept.
#   asyncify_check_test.sh CHECK
set -eu
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A link writing OUT.js and OUT.wasm, printing $1 and ending with status $2.
cat >"$work/link" <<'LINK'
#!/bin/sh
printed=$1 status=$2
shift 2
out=""
previous=""
for arg in "$@"; do
  [ "$previous" = "-o" ] && out=$arg
  previous=$arg
done
touch "$out" "${out%.js}.wasm"
[ -n "$printed" ] && echo "$printed" >&2
exit "$status"
LINK
chmod +x "$work/link"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

stale="warning: Asyncify removelist contained a non-matching pattern: tolmerak::Gone* (tolmerak::Gone*)"
if sh "$check" "$work/link" "$stale" 0 a.o -o "$work/stale.js" >"$work/said" 2>&1; then
  fail "a pattern that matches nothing passed"
fi
grep -q "tolmerak::Gone\*" "$work/said" || fail "the stale pattern is not named: $(cat "$work/said")"
[ ! -e "$work/stale.js" ] && [ ! -e "$work/stale.wasm" ] || fail "the output of a failed link is left"

sh "$check" "$work/link" "warning: something else" 0 a.o -o "$work/clean.js" >"$work/said" 2>&1 ||
  fail "a clean link failed: $(cat "$work/said")"
grep -q "something else" "$work/said" || fail "the link's own messages are not passed on"
[ -e "$work/clean.js" ] && [ -e "$work/clean.wasm" ] || fail "the output of a clean link is gone"

status=0
sh "$check" "$work/link" "" 3 a.o -o "$work/broken.js" >/dev/null 2>&1 || status=$?
[ "$status" -eq 3 ] || fail "a failing link's status became $status"
echo "the Asyncify list check: ok"
