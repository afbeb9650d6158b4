#!/usr/bin/env bash
# The pace a paced clear achieves: tavi.exe under Wine, five pairs a second
# chosen, clears one board of 30 pairs after a Home press and, with auto
# clear ticked, a session of 5 such boards dealt one after another, in each
# variant of the game (plain, drawing, linger, drops, drawing+drops, and
# drawings of other lengths, lingering after boards shown at once, an
# evening's game: --variants in the program's usage); the
# pairs a second come from the simulator's log (first press to `empty`), with
# the presses dropped and refused and the tool's CPU a pair. ROUNDS rounds
# (default 2); BASELINE (or TAVI_BENCH_BASELINE), another build's tavi.exe,
# plays every turn beside it, in turns. A variant the simulator rejects
# prints "not supported by this simulator" and the run goes on. Prints one
# line a round, variant and part, then the medians:
#   round N, VARIANT, board: tavi P pairs in S s, R pairs/s, ..., C ms of CPU a pair[; baseline ...; ratio pairs/s X, CPU Y]
#   round N, VARIANT, session of B boards: tavi ...
# Options after BASELINE (which may be "") go to the program: --variants
# LIST, --parts board,session, --pairs P, --boards B, --deal-after MS, --seed
# S, --tavi EXE (plays another build instead of the tree's), --verbose (each
# board of a session), --help.
#   scripts/bench-pace.sh [ROUNDS [BASELINE [OPTION...]]]
set -euo pipefail
# Absolute before the script moves to the tree's root.
absolute() { printf '%s/%s' "$(cd "$(dirname "$1")" && pwd)" "$(basename "$1")"; }
args=(--rounds "${1:-2}")
baseline=${2:-${TAVI_BENCH_BASELINE:-}}
if [ -n "$baseline" ]; then
  [ -f "$baseline" ] || { echo "bench-pace: no baseline at $baseline" >&2; exit 2; }
  args+=(--baseline "$(absolute "$baseline")")
fi
shift $(($# < 2 ? $# : 2))
while [ $# -gt 0 ]; do
  if [ "$1" = --tavi ] && [ $# -ge 2 ] && [ -f "$2" ]; then
    args+=(--tavi "$(absolute "$2")")
    shift 2
  else
    args+=("$1")
    shift
  fi
done
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/lib/wine.sh

tavi_run_windows_bench "$root" tavi-bench-pace bench/e2e/tavi-bench-pace.exe "${args[@]}"
