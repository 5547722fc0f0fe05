#!/bin/sh
# asyncify_link_check.sh LINK-COMMAND...: runs the link and passes on what it printed; fails when
# Asyncify reports a pattern of its remove-list that matched no function (emscripten only warns),
# removing the output so that the next build links again.
log=$(mktemp) || exit 1
"$@" >"$log" 2>&1
status=$?
cat "$log"
stale=$(grep "Asyncify removelist contained a non-matching pattern" "$log")
rm -f "$log"
[ -z "$stale" ] && exit $status

output=""
previous=""
for arg in "$@"; do
  [ "$previous" = "-o" ] && output=$arg
  previous=$arg
done
[ -n "$output" ] && rm -f "$output" "${output%.js}.wasm"
echo "error: the Asyncify remove-list (cmake/asyncify.cmake) holds patterns that match nothing;" \
  "take them out:" >&2
echo "$stale" | sed 's/^warning: Asyncify removelist contained a non-matching pattern: /  /' >&2
exit 1
