#!/usr/bin/env bash
# What auto clear costs while it waits: tavi.exe looking at an unchanged
# board under Wine with its auto-clear item ticked, against the same tool
# unticked, SECONDS each (default 30), ROUNDS rounds (default 3). Prints one
# line a round:
#   round N, S s each: auto clear ticked X % of one core, unticked Y %
#   scripts/bench-idle.sh [SECONDS [ROUNDS]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/lib/wine.sh

tavi_run_windows_bench "$root" tavi-bench-idle bench/e2e/tavi-bench-idle.exe --seconds "${1:-30}" --rounds "${2:-3}"
