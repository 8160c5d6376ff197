#!/usr/bin/env bash
# scripts/make-boot-env, as run-root lays out the data root of scripts/run:
# the environment it writes reads, through the rooted configuration and
# libubootenv's own fw_printenv, as a confirmed system image; a second run
# keeps what the display has stored since; a root that has a configuration
# of its own keeps it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "FAIL: $1"
  exit 1
}

expect() {
  local name=$1 want=$2 got
  got=$(fw_printenv -c "$tmp/root/etc/fw_env.config" -n "$name" 2>/dev/null) || got="(missing)"
  [ "$got" = "$want" ] || fail "$name is '$got', not '$want'"
}

TARVO_ROOT=$tmp/root "$root/scripts/make-boot-env"
[ -s "$tmp/root/boot/uboot.env" ] || fail "no environment image"
grep -qx "$tmp/root/boot/uboot.env 0x0 0x4000" "$tmp/root/etc/fw_env.config" || fail "configuration names no image"
expect boot-state normal
expect boot-debug ok
expect boot-file skip
expect sn 111
expect slave false
expect orientation 0
expect hwver 3.8

# What the display stored stays.
fw_setenv -c "$tmp/root/etc/fw_env.config" sn 4242 2>/dev/null
"$root/scripts/make-boot-env" "$tmp/root"
expect sn 4242
expect boot-state normal

# A root with an environment of its own (here: an image awaiting its
# confirmation) is left as it is.
mkdir -p "$tmp/own/etc"
printf 'boot-state=trying\n' > "$tmp/vars"
mkenvimage -s 0x4000 -o "$tmp/own.env" "$tmp/vars"
printf '%s 0x0 0x4000\n' "$tmp/own.env" > "$tmp/own/etc/fw_env.config"
"$root/scripts/make-boot-env" "$tmp/own"
[ "$(fw_printenv -c "$tmp/own/etc/fw_env.config" -n boot-state)" = trying ] || fail "own environment replaced"
[ ! -e "$tmp/own/boot/uboot.env" ] || fail "an image beside the root's own"
echo "BootEnv: all passed"
