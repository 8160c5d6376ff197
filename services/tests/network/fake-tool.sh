#!/bin/sh
# Stand-in for the board's network tools in the tests (linked as wpa_cli,
# qmicli, mdio or ip): records each argument list and prints the answer the
# test left for the command. NETWORK_FAKES names the test's folder.
tool=$(basename "$0")
dir=${NETWORK_FAKES:?}
# One call a line, each argument followed by the unit separator. The line
# goes out in one write: the dialogs run a tool from their refresh while
# another runs, and lines written piecemeal would interleave.
us=$(printf '\037')
line=
for a in "$@"; do line="$line$a$us"; done
printf '%s\n' "$line" >>"$dir/$tool.calls"
case $tool in
  wpa_cli) key=$3 ;;
  qmicli) key=${1%%=*} ;;
  *) key=answer ;;
esac
if [ -f "$dir/$tool.$key" ]; then cat "$dir/$tool.$key"; fi
# A tool that hangs after what it printed.
if [ -f "$dir/$tool.hang" ]; then exec sleep 30; fi
exit 0
