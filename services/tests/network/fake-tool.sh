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
# The real command lines, as any user sees them in /proc.
printf '%s\n' "$line" >>"$dir/$tool.argv"
# wpa_cli without a command reads its commands on standard input, one a
# line, until "quit" or the end: each is recorded as the call it stands for
# (the value of set_network, the rest of the line, as one argument).
# An answer left for a command and its name ("wpa_cli.set_network.psk")
# goes before the one for the command alone, here and on the command line.
if [ "$tool" = wpa_cli ] && [ $# -eq 2 ]; then
  while IFS=' ' read -r command id name value; do
    [ "$command" = quit ] && break
    call="$1$us$2$us"
    for a in "$command" "$id" "$name" "$value"; do [ -n "$a" ] && call="$call$a$us"; done
    printf '%s\n' "$call" >>"$dir/$tool.calls"
    if [ -f "$dir/$tool.$command.$name" ]; then cat "$dir/$tool.$command.$name"
    elif [ -f "$dir/$tool.$command" ]; then cat "$dir/$tool.$command"; fi
  done
  exit 0
fi
printf '%s\n' "$line" >>"$dir/$tool.calls"
case $tool in
  wpa_cli) key=$3 ;;
  qmicli) key=${1%%=*} ;;
  *) key=answer ;;
esac
if [ "$tool" = wpa_cli ] && [ -n "$5" ] && [ -f "$dir/$tool.$key.$5" ]; then cat "$dir/$tool.$key.$5"
elif [ -f "$dir/$tool.$key" ]; then cat "$dir/$tool.$key"; fi
# A tool that hangs after what it printed.
if [ -f "$dir/$tool.hang" ]; then exec sleep 30; fi
exit 0
