# shellcheck shell=bash
# Sourced by scripts/run, scripts/test and .ci/run: starts Xvfb on the first
# free display number from $1 at the screen size $2 (WxH), exports DISPLAY
# and sets xvfb_pid; returns once the server's socket is there (1 if it
# never came).
# -noreset: an X server resets when its last client leaves, and a client
# that connects during the reset fails to start ("could not connect to
# display").
# setsid: a session of its own, so that Ctrl-C, which reaches the whole
# process group, leaves the server to the caller's clean-up; in the group
# it would end at once under a display still ending, which Qt then ends as
# a broken X connection.
start_xvfb() {
  local n=$1
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  setsid Xvfb ":$n" -screen 0 "$2x24" -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}

# A screen for what follows: the one in DISPLAY, or an Xvfb started as
# start_xvfb does (xvfb_pid is then set). Fails, saying so, when there is
# neither: Xvfb must be installed by then (scripts/setup installs it).
ensure_display() {
  xvfb_pid=
  if [ -n "${DISPLAY:-}" ]; then return 0; fi
  if ! command -v Xvfb >/dev/null; then
    echo "no X server: DISPLAY is not set and Xvfb is not installed (scripts/setup installs it)" >&2
    return 1
  fi
  if ! start_xvfb "$1" "$2"; then
    echo "no X server: Xvfb did not start on $DISPLAY" >&2
    return 1
  fi
}
