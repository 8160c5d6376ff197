#!/usr/bin/env bash
# .ci/run on a machine without the packages: scripts/setup installs Xvfb
# before the run looks for it, and the run then has its X server; when the
# install brings none, the run stops there, saying so. The machine is faked
# by PATH: every command there is but Xvfb, and a dpkg-query and apt-get
# that install it into that PATH.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bin=$tmp/bin
mkdir "$bin"
# (ln refuses the names already there: the first folder of PATH wins.)
ln -s /usr/local/bin/* /usr/bin/* /bin/* /usr/sbin/* /sbin/* "$bin"/ 2>/dev/null || true
real_xvfb=$(command -v Xvfb)
rm -f "$bin/Xvfb" "$bin/dpkg-query" "$bin/apt-get" "$bin/sudo"
# dpkg-query -W -f='${Package} ${Status}\n' <package>...
cat >"$bin/dpkg-query" <<END
#!/bin/sh
shift 2
for p; do
  if [ "\$p" != xvfb ] || [ -e "$bin/Xvfb" ]; then echo "\$p install ok installed"; fi
done
END
# FAKE_INSTALL=no: an install that brings no Xvfb.
cat >"$bin/apt-get" <<END
#!/bin/sh
echo "apt-get \$*" >>"$tmp/apt.log"
case " \$* " in
  *" install "*" xvfb "*) [ "\${FAKE_INSTALL:-yes}" = no ] || ln -sf "$real_xvfb" "$bin/Xvfb" ;;
esac
END
printf '#!/bin/sh\nexec "$@"\n' >"$bin/sudo"
chmod +x "$bin/dpkg-query" "$bin/apt-get" "$bin/sudo"

run() {
  env -u DISPLAY PATH="$bin" CI=true "$@" bash "$root/.ci/run" setup display </dev/null >"$tmp/out" 2>&1
}
fail() {
  echo "FAIL: $1"
  cat "$tmp/out"
  exit 1
}

run FAKE_INSTALL=no && fail "the run went on without an X server"
grep -q "no X server" "$tmp/out" || fail "no message for the missing X server"
rm -f "$bin/Xvfb"

run || fail "the run on a machine without Xvfb failed"
grep -q "apt-get install .* xvfb" "$tmp/apt.log" || fail "scripts/setup did not install xvfb"
grep -q "X server on :" "$tmp/out" || fail "the run started no X server"
echo "PASS"
