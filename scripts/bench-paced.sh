#!/usr/bin/env bash
# What a paced clear costs the tool: tavi.exe under Wine clears a board of
# PAIRS pairs (default 40) at five pairs a second after a Home press, and
# its process time (user and kernel) from the first click to the empty board
# is given per pair, with the mean gap between clicks as the game saw them;
# ROUNDS rounds (default 3). BASELINE (or TAVI_BENCH_BASELINE), another
# build's tavi.exe, clears the same board in turns with it in each round.
# Prints one line a round, then the medians:
#   round N, P pairs at five a second: tavi X ms of CPU a pair (clear S s, gaps G ms), baseline Y ms (...), ratio R
# Options after BASELINE (which may be "") go to the program: --tavi EXE
# times another build instead of the tree's, --seed S deals another board.
#   scripts/bench-paced.sh [PAIRS [ROUNDS [BASELINE [OPTION...]]]]
set -euo pipefail
args=(--pairs "${1:-40}" --rounds "${2:-3}")
baseline=${3:-${TAVI_BENCH_BASELINE:-}}
if [ -n "$baseline" ]; then
  [ -f "$baseline" ] || { echo "bench-paced: no baseline at $baseline" >&2; exit 2; }
  # Absolute before the script moves to the tree's root.
  args+=(--baseline "$(cd "$(dirname "$baseline")" && pwd)/$(basename "$baseline")")
fi
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/lib/wine.sh

tavi_run_windows_bench "$root" tavi-bench-paced bench/e2e/tavi-bench-paced.exe "${args[@]}" "${@:4}"
