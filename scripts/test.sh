#!/usr/bin/env bash
# The test command: installs what is missing, builds the native tree, the
# 32-bit Windows tree (the product, in Release, packaged by scripts/package.sh)
# and, where 32-bit code cannot run, a 64-bit Windows tree for Wine; runs
# every CTest suite and the fuzz smoke.
# Ends with one line "N passed, N failed"; exits non-zero on any failure.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=lib/wine.sh
. scripts/lib/wine.sh
# shellcheck source=lib/release.sh
. scripts/lib/release.sh

bash scripts/setup.sh || { echo "setup failed"; echo "0 passed, 1 failed"; exit 1; }

jobs=$(nproc)
# TAVI_BUILD_ROOT (default build/) lets several work trees live side by side.
builds=${TAVI_BUILD_ROOT:-$root/build}
passed=0
failed=0
logdir=$builds/logs
mkdir -p "$logdir"

note_failure() { echo "FAILED: $*"; failed=$((failed + 1)); }

build_tree() {  # dir, extra cmake args...
  local dir=$1; shift
  echo "== build $dir"
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVI_WERROR=ON "$@" >"$logdir/$(basename "$dir")-configure.log" 2>&1 &&
    cmake --build "$dir" -j "$jobs" >"$logdir/$(basename "$dir")-build.log" 2>&1 ||
    { tail -n 40 "$logdir/$(basename "$dir")-build.log" "$logdir/$(basename "$dir")-configure.log" 2>/dev/null; return 1; }
}

count_ctest() {  # log file
  local line total bad
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
  if [ -z "$line" ]; then note_failure "ctest produced no summary ($1)"; return; fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

# Native tree: the core, its tests, tavi-inspect, benchmarks.
if build_tree "$builds/native"; then
  ctest --test-dir "$builds/native" -j "$jobs" --output-on-failure 2>&1 | tee "$logdir/native-ctest.log" | tail -n 25
  count_ctest "$logdir/native-ctest.log"
else
  note_failure "native build"
fi

# The product: the 32-bit Windows build in Release, as shipped, configured as
# scripts/package.sh configures it; then the release package from it, which
# leaves the stripped files in $builds/package/Tavi-<version>-win32/.
shipped_tavi=""
if build_tree "$builds/win32" --toolchain "$root/cmake/i686-w64-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release; then
  if TAVI_BUILD_ROOT=$builds bash scripts/package.sh >"$logdir/package.log" 2>&1; then
    grep '^package:' "$logdir/package.log"
    passed=$((passed + 1))
    if package_name=$(tavi_package_name "$builds/win32"); then shipped_tavi=$builds/package/$package_name/tavi.exe; fi
  else
    tail -n 20 "$logdir/package.log"
    note_failure "release package"
  fi
else
  note_failure "win32 build"
fi

tavi_pick_windows_tree "$root"
if [ "$TAVI_WIN_TREE" != "$builds/win32" ]; then
  echo "== this host runs 32-bit code only emulated, if at all: the Windows tests run on the x86_64 build under wine64"
  build_tree "$builds/win64" --toolchain "$TAVI_WIN_TOOLCHAIN" || note_failure "win64 build"
fi
if [ -f "$TAVI_WIN_TREE/CTestTestfile.cmake" ]; then
  tavi_prepare_prefix "$root"
  tavi_with_display bash -c '. "$0/scripts/lib/wine.sh" && tavi_windows_ctest "$0" "$1"' "$root" "$jobs" 2>&1 |
    tee "$logdir/windows-ctest.log" | tail -n 25
  count_ctest "$logdir/windows-ctest.log"
  # Suites that failed once and passed when run again, with what the
  # failures asserted.
  retried=$(grep -E 'Test +#[0-9]+: .*\*\*\*Failed' "$logdir/windows-ctest.log" | sed -E 's/^.*Test +#[0-9]+: ([^ ]+).*/\1/' | sort -u |
    while read -r suite; do grep -qE "Test +#[0-9]+: $suite \.+ +Passed" "$logdir/windows-ctest.log" && echo "$suite"; done)
  if [ -n "$retried" ]; then
    echo "== passed only on a second try:"
    sed 's/^/  /' <<<"$retried"
    tr -d '\r' <"$logdir/windows-ctest.log" | grep -E -A 8 ': Failure$' | head -n 40
  fi
  wineserver_kill
fi

# The 32-bit product where 32-bit code runs only through qemu (where it runs
# natively, the whole Windows suite above ran on it): a chosen few runs.
# Without any way to run 32-bit code they are listed as skipped.
run_32bit_product() {
  if [ "$TAVI_WIN_TREE" = "$builds/win32" ]; then return; fi
  if ! tavi_32bit_is_emulated; then
    echo "skipped (this host cannot run 32-bit code): 32-bit core tests, 32-bit Win32 suites, 32-bit tavi.exe end to end"
    return
  fi
  echo "== 32-bit code runs here through qemu: a chosen few 32-bit runs"
  # The end-to-end run plays the very tavi.exe that the release zip just made
  # holds (never an older package's); without a package, the tree's own.
  if [ -n "$shipped_tavi" ]; then
    export TAVI_E2E_TAVI_OVERRIDE=$shipped_tavi
  else
    echo "no release package was made: the end-to-end run plays $builds/win32/app/tavi.exe"
  fi
  local line verdicts=0
  while read -r line; do
    echo "$line"
    case $line in
      passed\ *) passed=$((passed + 1)); verdicts=$((verdicts + 1)) ;;
      failed\ *) note_failure "${line#failed }"; verdicts=$((verdicts + 1)) ;;
    esac
  done < <(tavi_with_display bash -c '. "$0/scripts/lib/wine.sh" && tavi_emulated_32bit_runs "$0" "$1"' "$root" "$logdir" 2>&1)
  [ "$verdicts" -eq 3 ] || note_failure "the 32-bit runs ended after $verdicts of 3"
}
run_32bit_product

# Fuzz smoke: each libFuzzer target for a bounded time with a fixed seed.
if build_tree "$builds/fuzz" -DTAVI_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++; then
  for target in "$builds"/fuzz/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    mkdir -p "$builds/fuzz/corpus/$name"
    # New inputs go to the tree's own corpus; the checked-in seeds (snapshots
    # from the board generator, up to 64 KiB) are only read.
    seeds=()
    [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
    # A finding is written beside its log, not into the work tree.
    if "$target" -seed=1 -max_total_time="${TAVI_FUZZ_SECONDS:-20}" -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$logdir/$name-" "$builds/fuzz/corpus/$name" "${seeds[@]}" >"$logdir/$name.log" 2>&1; then
      echo "fuzz $name: clean"
      passed=$((passed + 1))
    else
      tail -n 30 "$logdir/$name.log"
      note_failure "fuzz $name"
    fi
  done
else
  note_failure "fuzz build"
fi

# What each failed test asserted, gathered from every log just above the
# summary: whoever reads only the tail of this run still sees why.
failure_details() {
  local log shown=0
  for log in "$logdir"/*ctest.log "$logdir"/win32-emulated-*.log; do
    [ -f "$log" ] || continue
    if tr -d '\r' <"$log" | grep -qE '(: Failure$|^\[  FAILED  \] [A-Za-z])'; then
      echo "== why, from $(basename "$log")"
      tr -d '\r' <"$log" | grep -E -A 8 '(: Failure$|: error: )' | head -n 60
      shown=1
    fi
  done
  return $((1 - shown))
}
[ "$failed" -eq 0 ] || failure_details || true

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
