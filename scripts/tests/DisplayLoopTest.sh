#!/usr/bin/env bash
# scripts/run's display loop: exit states 1 (restart) and 2 (reboot) start
# the program again with the same arguments; 0 and any other code end the
# loop with that code. The program is a stand-in that takes its exit codes
# in turn from a list and notes each start with its arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck source=../display-loop.sh
. "$root/scripts/display-loop.sh"

cat >"$tmp/display" <<END
#!/bin/sh
echo "\$*" >>"$tmp/starts"
code=\$(head -n 1 "$tmp/codes")
sed -i 1d "$tmp/codes"
exit "\$code"
END
chmod +x "$tmp/display"

fail() {
  echo "FAIL: $1"
  exit 1
}

# codes the program ends with, in turn | the loop's code | starts
check() {
  local codes=$1 expect=$2 starts=$3 code=0
  printf '%s\n' $codes >"$tmp/codes"
  rm -f "$tmp/starts"
  run_display "$tmp/display" --engine 300 "--panel=chart" 2>"$tmp/err" || code=$?
  [ "$code" = "$expect" ] || fail "codes $codes: the loop ended with $code, not $expect"
  [ "$(wc -l <"$tmp/starts")" = "$starts" ] || fail "codes $codes: $(wc -l <"$tmp/starts") starts, not $starts"
  [ "$(sort -u "$tmp/starts")" = "--engine 300 --panel=chart" ] || fail "codes $codes: arguments changed: $(cat "$tmp/starts")"
}

check "0" 0 1
check "1 0" 0 2
check "1 2 1 0" 0 4
check "1 255" 255 2
check "2 130" 130 2
echo "PASS"
