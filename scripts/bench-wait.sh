#!/usr/bin/env bash
# How long a new board waits for auto clear: tavi.exe under Wine, auto clear
# ticked at full speed, clears a session of BOARDS boards (default 20) that
# boardsim.exe deals one after another, ROUNDS rounds (default 3); a board's
# wait runs from the game painting it to the first click it receives. Prints
# one line a round:
#   round N, B boards: wait median X ms, 95th percentile Y ms, min A ms, max Z ms
# Options after the two numbers go to the program: --verbose lists each
# board, --tavi EXE times another build, --deal-after MS deals each board MS
# after the last was emptied instead of on the default schedule.
#   scripts/bench-wait.sh [BOARDS [ROUNDS [OPTION...]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/lib/wine.sh

tavi_run_windows_bench "$root" tavi-bench-wait bench/e2e/tavi-bench-wait.exe --boards "${1:-20}" --rounds "${2:-3}" "${@:3}"
