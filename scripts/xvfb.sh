# Sourced by scripts/run, scripts/test and .ci/run: starts Xvfb on the first
# free display number from $1 at the screen size $2 (WxH), exports DISPLAY
# and sets xvfb_pid; returns once the server's socket is there.
# -noreset: an X server resets when its last client leaves, and a client
# that connects during the reset fails to start ("could not connect to
# display").
start_xvfb() {
  local n=$1
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "$2x24" -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
}
