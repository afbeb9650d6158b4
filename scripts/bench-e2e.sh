#!/usr/bin/env bash
# Home to a cleared board: tavi.exe against tavi-floor.exe (bench/e2e) on one
# full board of 104 pairs under Wine, alternating the tool with its opening
# notice dismissed, the tool with the notice left open, and the floor, TRIALS
# trials of each (default 7), against two games: boardsim.exe, which plays
# every click, and tavi-instant-game.exe, which takes every click at once.
# Prints every trial and, last, two lines per game:
#   GAME notice dismissed: tavi median X ms (first click A + B), floor median Y ms (C + D), ratio R
#   GAME notice open     : ...
# X and Y run from Home to the last click, A and C to the first, B and D from
# the first click to the last; R is X / Y.
#   scripts/bench-e2e.sh [TRIALS [--seed S] [--tavi WINDOWS_PATH_OF_ANOTHER_TAVI_EXE] [--game boardsim|instant]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/lib/wine.sh

trials=${1:-7}
[ $# -gt 0 ] && shift
tavi_run_windows_bench "$root" tavi-bench-e2e bench/e2e/tavi-bench-e2e.exe --trials "$trials" "$@"
