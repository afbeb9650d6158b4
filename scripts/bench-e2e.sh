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
bash scripts/setup.sh >/dev/null
tavi_pick_windows_tree "$root"
cmake -S "$root" -B "$TAVI_WIN_TREE" --toolchain "$TAVI_WIN_TOOLCHAIN" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$TAVI_WIN_TREE" -j "$(nproc)" --target tavi-bench-e2e >/dev/null
tavi_prepare_prefix "$root"

# One wineserver for the whole run, so that no trial pays for its start.
tavi_with_display bash -c '
  . "$0/scripts/lib/wine.sh"
  tavi_pick_windows_tree "$0"
  wineserver_persist
  "$TAVI_WINE" "$TAVI_WIN_TREE/bench/e2e/tavi-bench-e2e.exe" --trials "$@" | tr -d "\r"
  status=${PIPESTATUS[0]}
  wineserver_kill
  exit "$status"' "$root" "$trials" "$@"
