#!/usr/bin/env bash
# scripts/xvfb.sh: the X server it starts is not in the caller's process
# group, which Ctrl-C reaches as a whole; it lives until the caller ends it,
# after the display it serves.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 0; }
# shellcheck source=../xvfb.sh
. "$root/scripts/xvfb.sh"
start_xvfb 150 640x480 || { echo "FAIL: Xvfb did not start"; exit 1; }
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
[ "$(ps -o comm= -p "$xvfb_pid")" = Xvfb ] || { echo "FAIL: xvfb_pid $xvfb_pid is no Xvfb"; exit 1; }
group=$(ps -o pgid= -p $$ | tr -d ' ')
server=$(ps -o pgid= -p "$xvfb_pid" | tr -d ' ')
[ "$server" != "$group" ] || { echo "FAIL: Xvfb is in the caller's process group $group"; exit 1; }
echo "PASS"
