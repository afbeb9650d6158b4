#!/usr/bin/env bash
# Home to a cleared board: tavi.exe against tavi-floor.exe (bench/e2e) on one
# full board of 104 pairs under Wine, alternating the tool with its opening
# notice dismissed, the tool with the notice left open, and the floor, TRIALS
# trials of each (default 7). Prints every trial and, last, two lines:
#   notice dismissed: tavi median X ms, floor median Y ms, ratio R
#   notice open     : tavi median X ms, floor median Y ms, ratio R
#   scripts/bench-e2e.sh [TRIALS [--seed S] [--tavi WINDOWS_PATH_OF_ANOTHER_TAVI_EXE]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/lib/wine.sh

trials=${1:-7}
[ $# -gt 0 ] && shift
tavi_run_windows_bench "$root" tavi-bench-e2e bench/e2e/tavi-bench-e2e.exe --trials "$trials" "$@"
