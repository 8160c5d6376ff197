# shellcheck shell=bash
# Sourced by scripts/run: runs the display program as the board's start-up
# does. The program ends with its exit state: 1 (restart) and 2 (reboot)
# start it again with the same arguments, as the board would after its
# restart or reboot; 0 (power off, also Ctrl-C and SIGTERM), an error (255:
# a failed start, or a command line the program cannot use) or a crash end
# the run with that code. Arguments the program does not know are Qt's: it
# starts with them.
run_display() {
  local code
  while true; do
    code=0
    "$@" || code=$?
    case "$code" in
      1 | 2) echo "scripts/run: the display ended with exit state $code (restart); starting it again" >&2 ;;
      *) return "$code" ;;
    esac
  done
}
