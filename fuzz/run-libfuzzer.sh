#!/usr/bin/env bash
# Runs fuzz targets of the libFuzzer build for a bounded time each.
#
#   fuzz/run-libfuzzer.sh [-b build/fuzz-clang] [-t seconds] [-j parallel] [Target...]
#
# New inputs go to <build>/fuzz-work/<Target>/ (fuzz/corpus/<Target>/ is only
# read), crashes to <build>/fuzz-artifacts/<Target>/. Copy a minimised crash
# into fuzz/regressions/<Target>/ to keep it replayed by CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz-clang
seconds=90
jobs=3
while getopts "b:t:j:" opt; do
  case $opt in
    b) build=$OPTARG ;;
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz/fuzz_*; do
    [ -f "$exe" ] && [ -x "$exe" ] || continue # not the build's own folders
    name=$(basename "$exe")
    name=${name#fuzz_}
    [ "$name" = make_corpus ] || targets+=("$name")
  done
fi

# Longest input worth trying per target; the format decides.
max_len() {
  case $1 in
    Firmware) echo 40000 ;;
    ParamStorage | Xml | FolderTree | Checklist | Gzip | Metar | Nmea | Gdl90 | SettingsImage | ProviderDatabase) echo 16384 ;;
    CanHandler | Model) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

# Leak detection stays on whatever the caller's options say (the last
# setting wins): a decoder that leaks on some input is a fault like a crash.
export ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_may_return_null=0}:detect_leaks=1
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$(pwd)/fuzz/ubsan.supp}
export QT_QPA_PLATFORM=offscreen
root=$(pwd)/$build/fuzz-root
mkdir -p "$root"
export TARVO_ROOT=$root

run_one() {
  local t=$1
  local work=$build/fuzz-work/$t
  local art=$build/fuzz-artifacts/$t
  mkdir -p "$work" "$art"
  local rc=0
  # Not the regressions: one that still fails would stop the run at once.
  "$build/fuzz/fuzz_$t" "$work" fuzz/corpus/"$t" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=20 -detect_leaks=1 \
    -max_len="$(max_len "$t")" -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$art/" > "$build/fuzz-artifacts/$t.log" 2>&1 || rc=$?
  echo "$t: exit $rc ($(ls "$art" | wc -l) artifacts)"
}

running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
