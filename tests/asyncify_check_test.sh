#!/bin/sh
# The link check of the page's Asyncify remove-list (cmake/asyncify_link_check.sh), on stand-in
# links: one that reports a pattern matching nothing fails and leaves no output behind; a clean
# one passes with its status and output kept.
#   asyncify_check_test.sh CHECK
set -eu
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A link called as `link PRINTED STATUS -o OUT.js`: writes OUT.js and OUT.wasm, prints PRINTED
# and ends with STATUS.
cat >"$work/link" <<'LINK'
#!/bin/sh
touch "$4" "${4%.js}.wasm"
[ -n "$1" ] && echo "$1" >&2
exit "$2"
LINK
chmod +x "$work/link"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

stale="warning: Asyncify removelist contained a non-matching pattern: tolmerak::Gone* (tolmerak::Gone*)"
if sh "$check" "$work/link" "$stale" 0 -o "$work/stale.js" >"$work/said" 2>&1; then
  fail "a pattern that matches nothing passed"
fi
grep -q "tolmerak::Gone\*" "$work/said" || fail "the stale pattern is not named: $(cat "$work/said")"
[ ! -e "$work/stale.js" ] && [ ! -e "$work/stale.wasm" ] || fail "the output of a failed link is left"

sh "$check" "$work/link" "warning: something else" 0 -o "$work/clean.js" >"$work/said" 2>&1 ||
  fail "a clean link failed: $(cat "$work/said")"
grep -q "something else" "$work/said" || fail "the link's own messages are not passed on"
[ -e "$work/clean.js" ] && [ -e "$work/clean.wasm" ] || fail "the output of a clean link is gone"

status=0
sh "$check" "$work/link" "" 3 -o "$work/broken.js" >/dev/null 2>&1 || status=$?
[ "$status" -eq 3 ] || fail "a failing link's status became $status"
echo "the Asyncify list check: ok"
