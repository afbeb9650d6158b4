#!/usr/bin/env bash
# The tool at work: builds the Windows tree, starts the board simulator with a
# full, clearable board and tavi.exe inside a Wine virtual desktop (so windows
# have title bars), closes the opening notice, presses Home and waits for the
# board to clear. Leaves out/before.png, out/after.png and out/run.log and
# prints one summary line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/lib/wine.sh

bash scripts/setup.sh
tavi_pick_windows_tree "$root"
echo "demo: building $TAVI_WIN_TREE"
# Configured as scripts/test.sh configures it, so neither rebuilds the other's
# work: build/win32 is the product tree, in Release.
case $TAVI_WIN_TREE in */win32) build_type=Release ;; *) build_type=RelWithDebInfo ;; esac
cmake -S "$root" -B "$TAVI_WIN_TREE" --toolchain "$TAVI_WIN_TOOLCHAIN" -DCMAKE_BUILD_TYPE=$build_type -DTAVI_WERROR=ON >/dev/null
cmake --build "$TAVI_WIN_TREE" -j "$(nproc)" --target tavi boardsim demo-driver >/dev/null
tavi_prepare_prefix "$root"

mkdir -p out
rm -f out/before.png out/after.png out/run.log out/boardsim.log out/driver.out

if [ -z "${DISPLAY:-}" ] && [ -z "${TAVI_DEMO_INNER:-}" ]; then
  # No display: run this same script again inside a large true-colour Xvfb.
  exec env TAVI_DEMO_INNER=1 xvfb-run -a -s "-screen 0 2400x1400x24" bash "$0" "$@"
fi

# One virtual desktop for both programs, big enough that the board, the tool
# at (20, 20) and a message box at the centre never overlap: an overlapping
# window would be captured into the board.
desktop="/desktop=TaviDemo,2400x1400"
sim="$TAVI_WIN_TREE/tools/boardsim/boardsim.exe"
tool="$TAVI_WIN_TREE/app/tavi.exe"
driver="$TAVI_WIN_TREE/tools/demo/demo-driver.exe"
simlog=$(winepath_of "$root/out/boardsim.log")

cleanup() { wineserver_kill; }
trap cleanup EXIT

"$TAVI_WINE" explorer "$desktop" "$sim" --clearable --seed "${TAVI_DEMO_SEED:-11}" --kinds 26 --fill 104 \
  --pos 1500 60 --log "$simlog" >/dev/null 2>&1 &
# The simulator logs "board" once its board is on screen.
for _ in $(seq 1 300); do
  grep -q ' board ' out/boardsim.log 2>/dev/null && break
  sleep 0.1
done
if ! grep -q ' board ' out/boardsim.log 2>/dev/null; then
  echo "demo: the board simulator did not start" >&2
  exit 1
fi
"$TAVI_WINE" explorer "$desktop" "$tool" >/dev/null 2>&1 &
# The driver must live in the same desktop to see the tool's notice.
"$TAVI_WINE" explorer "$desktop" "$driver" --log "$simlog" >out/driver.out 2>&1 &
driver_pid=$!

for _ in $(seq 1 300); do
  grep -q ready out/driver.out 2>/dev/null && break
  sleep 0.1
done
import -window root -crop 2320x680+0+0 +repage out/before.png
# The driver runs inside the desktop's own process tree, so its launcher may
# be gone long before it: wait for its last line instead.
for _ in $(seq 1 900); do
  grep -qE '^(emptied|stopped)' out/driver.out 2>/dev/null && break
  sleep 0.1
done
wait "$driver_pid" 2>/dev/null || true
sleep 1
import -window root -crop 2320x680+0+0 +repage out/after.png

cp out/boardsim.log out/run.log
cat out/driver.out >>out/run.log
home=$(sed -n 's/^home \([0-9]*\).*/\1/p' out/driver.out | tr -d '\r')
pairs=$(grep -c ' pair ' out/boardsim.log || true)
left=$((208 - 2 * pairs))
last=$( (grep ' mouse ' out/boardsim.log || true) | tail -n 1 | cut -d' ' -f1)
if [ -n "$home" ] && [ -n "$last" ]; then
  ms=$(awk -v a="$home" -v b="$last" 'BEGIN { printf "%.1f", (b - a) / 1000 }')
else
  ms="n/a"
fi
echo "pairs cleared: $pairs, tiles left: $left, ms from Home to the last click received: $ms"
