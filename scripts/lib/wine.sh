# Sourced by the scripts: which Windows build tree runs here, and a private,
# quiet Wine prefix for it.
#
# The product is the 32-bit build (build/win32). Some hosts cannot execute
# 32-bit code at all (the kernel's ia32 emulation switched off), and then
# wine32 cannot start; there the same sources are also built for x86_64
# (build/win64) and run by wine64, so the Win32 layer is still proven.

tavi_can_run_32bit() {
  [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

# Once qemu-user is registered for i386 ELF files, wine32 starts here too, but
# every 32-bit instruction is emulated, far too slow for the whole suite. The
# registration is global to the machine, so its presence is what tells.
tavi_32bit_is_emulated() {
  [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ] && grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-i386
}

# Whether the kernel itself (or an interpreter already registered) executes
# an i386 ELF file: a 96-byte static program that only exits with status 42.
# It needs nothing installed, unlike wine32's loader.
tavi_i386_executes() {
  local dir status
  dir=$(mktemp -d) || return 1
  printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08'\
'\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x28\x00\x00\x00\x00\x00'\
'\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00'\
'\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80' >"$dir/exit42"
  chmod +x "$dir/exit42"
  "$dir/exit42" 2>/dev/null
  status=$?
  rm -rf "$dir"
  [ "$status" -eq 42 ]
}

tavi_can_run_32bit_natively() {
  ! tavi_32bit_is_emulated && tavi_can_run_32bit
}

# Sets TAVI_WIN_TREE, TAVI_WIN_TOOLCHAIN and the Wine variables.
# TAVI_BUILD_ROOT (default ROOT/build) lets several work trees live side by side.
tavi_pick_windows_tree() {
  local root=$1
  local builds=${TAVI_BUILD_ROOT:-$root/build}
  if tavi_can_run_32bit_natively; then
    TAVI_WIN_TREE=$builds/win32
    TAVI_WIN_TOOLCHAIN=$root/cmake/i686-w64-mingw32.cmake
    TAVI_WINE=/usr/lib/wine/wine
  else
    TAVI_WIN_TREE=$builds/win64
    TAVI_WIN_TOOLCHAIN=$root/cmake/x86_64-w64-mingw32.cmake
    TAVI_WINE=/usr/lib/wine/wine64
    export WINELOADER=/usr/lib/wine/wine64
  fi
  TAVI_PREFIX_MARKER=.tavi-ready-2
  # Where 32-bit code is emulated, this prefix also serves the 32-bit runs
  # (tavi_pick_emulated_32bit_tree). It must be made by wine64 while the qemu
  # registration is active, or its 32-bit system folder stays empty ("could
  # not load kernel32.dll"): its own marker makes an older prefix be made again.
  if [ "$TAVI_WINE" = /usr/lib/wine/wine64 ] && tavi_32bit_is_emulated; then
    TAVI_PREFIX_MARKER=.tavi-ready-2-wow64-qemu
  fi
  export WINEPREFIX=$TAVI_WIN_TREE/wineprefix
  export WINEDEBUG=-all
  # Never offer to download Mono or Gecko: this machine has no internet.
  export WINEDLLOVERRIDES="mscoree=;mshtml="
}

# The 32-bit tree where 32-bit code is only emulated: its programs run in the
# x86_64 tree's prefix, started by wine64, which hands each one to wine32
# under qemu while the prefix's services stay native. Making a second prefix
# would cost minutes more: its 32-bit half is set up by emulated programs.
tavi_pick_emulated_32bit_tree() {
  local root=$1
  tavi_pick_windows_tree "$root"
  TAVI_WIN_TREE=${TAVI_BUILD_ROOT:-$root/build}/win32
}

# Creates the prefix once, with font links so that Chinese texts are drawn:
# the C locale's user-interface fonts have no Chinese glyphs of their own.
tavi_prepare_prefix() {
  local marker=$WINEPREFIX/$TAVI_PREFIX_MARKER
  if [ ! -f "$marker" ]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$TAVI_WINE" wineboot -i >/dev/null 2>&1 || true
    local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
    local face
    for face in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif"; do
      "$TAVI_WINE" reg add "$key" /v "$face" /t REG_MULTI_SZ /d "wqy-microhei.ttc" /f >/dev/null 2>&1 || true
    done
    wineserver_wait
    touch "$marker"
  fi
}

winepath_of() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

# The wineserver that goes with the chosen wine loader.
tavi_wineserver() {
  local server=/usr/lib/wine/wineserver
  [ "$TAVI_WINE" = /usr/lib/wine/wine64 ] && server=/usr/lib/wine/wineserver64
  [ -x "$server" ] || server=wineserver
  printf '%s' "$server"
}

wineserver_wait() { "$(tavi_wineserver)" -w 2>/dev/null || true; }

# Keeps one wineserver up until wineserver_kill. Left to itself the server
# exits a moment after its last client, and a program starting in that moment
# fails with "wine client error ... Connection reset by peer" (seen when CTest
# starts one test program after another).
# The prefix's services and desktop start with it, on the display and away
# from any output pipe: started by a test program instead, they would inherit
# its pipe and keep CTest waiting for its end as long as the server lives.
# Call it with the display already set.
wineserver_persist() {
  "$(tavi_wineserver)" -p 2>/dev/null || true
  "$TAVI_WINE" wineboot </dev/null >/dev/null 2>&1 || true
}

wineserver_kill() { "$(tavi_wineserver)" -k 2>/dev/null || true; }

# CTest of the Windows tree with one server for the whole run; meant to run
# inside tavi_with_display. A suite that fails runs once more: a desktop
# suite has failed once in CI under Wine and passed in every run since. The
# log keeps the first failure's output, and the test command names every
# suite that passed only the second time.
tavi_windows_ctest() {
  local root=$1 jobs=$2
  tavi_pick_windows_tree "$root"
  wineserver_persist
  ctest --test-dir "$TAVI_WIN_TREE" -j "$jobs" --output-on-failure --repeat until-pass:2
  local status=$?
  wineserver_kill
  return $status
}

# Where 32-bit code is only emulated, the x86_64 tree carries the whole
# Windows suite and the 32-bit product gets a chosen few runs, each a single
# process (starting one takes about a minute under qemu): the portable core,
# the Win32 suites that reach the late-bound system functions, handles and
# the desktop most directly (the snapshot, its board corner and the capture
# built on it, the timer among them), and the real tavi.exe clearing a board
# (in its own order, by plan with its plan-mode item ticked, three dealt
# boards with its auto-clear item ticked and no key pressed, and a paced
# clear hands-free that watches a round end, a dialog and dropped presses,
# and Home's clear known to auto clear) for the x86_64 end-to-end harness. TAVI_E2E_TAVI_OVERRIDE names another tavi.exe
# (a packaged one) to play instead of the tree's own.
#
# Kept out: anything that makes the Wine server read a 32-bit process's
# memory, which under qemu returns the emulator's bytes, not the program's
# (ReadProcessMemory of one's own variable reads 0). A Toolhelp snapshot
# that includes modules reads the module list that way and fails, so the
# process criterion of discovery runs only where the snapshot is of
# processes alone. A failing check can end an emulated test program at once
# (Wine's exception dispatch, as GoogleTest reports the failure, dies with
# a fault qemu gives no trap number): the run still fails, it just stops.
TAVI_EMULATED_WIN32_SUITES='DllCommand.*:FindTopLevelWindowWin32.*:PostLeftClickWin32.*:WindowSnapshot.*:WindowCornerSnapshot.*:CaptureBoard.*:RegisterHotKeyEvent.*:FormsWindow.*:FormsEvents.*:FormsTimer.*:FineTicksTimer.*'
# Also kept out: the timer test that opens a message box while 1 ms ticks
# run and the test's watchdog threads start and end. Under qemu-user a 32-bit
# Wine process dies on some runs with "qemu: uncaught target signal 11" as
# its threads end and start: in the cores qemu wrote, an ending thread's
# pthread_exit unwinds through Wine's thread exit and goes astray, or a
# thread finds its Wine thread data null while the next one is created, and
# Wine's fault handler faults in turn; no frame of the test program is on
# that thread. tests/emulator/ shows it with no code of the tool (docs/testing.md,
# Tests and Wine). The x86_64 tree runs the test under Wine every time, and
# the other timer tests, fine ticks included, run here.
TAVI_EMULATED_WIN32_EXCLUDED='FormsTimer.OneMillisecondTicksOutrunTheWindowTimerInAnyLoopNeverOverlapAndStopAt0'
TAVI_EMULATED_E2E='TaviE2e.FullBoardTimeFromHomeToTheLastClickThenCloseWithCodeZero:TaviE2e.PlanModeTickedClearsABoardThatTheScanOrderLeaves:TaviSessionE2e.AutoClearTickedClearsThreeDealtBoardsWithoutAKeyAndUntickedNothing:TaviWatchE2e.TheRoundEndsMidClearAndAtMostTwoPressesComeAfter:TaviWatchE2e.ADialogOverThePartBeingClearedStopsItAndTheBoardIsEmptiedOnceItGoes:TaviWatchE2e.DroppedPressesAreSeenAndTheBoardIsEmptied:TaviWatchE2e.HomeWithAutoClearTickedClicksAFreshBoardOnce:TaviDrawingE2e.HomeAtFivePairsASecondRemovesTheSamePairsThroughTheDrawing:TaviDrawingE2e.AutoClearAtFivePairsASecondKeepsItsPaceThroughTheDrawing'

# The suites of a filter of whole test names, as SUITE.* joined by ':', so
# that the run's check finds every one of them in its log.
tavi_suites_of() {
  tr ':' '\n' <<<"$1" | sed 's/\..*$/.*/' | awk '!seen[$0]++' | paste -sd:
}

# One emulated run: name, seconds allowed, log, program and arguments. Passes
# when the program ends with 0 and its log names every suite asked for, so
# a renamed suite cannot silently drop out.
tavi_emulated_run() {
  local name=$1 seconds=$2 log=$3 filter=$4
  shift 4
  local start=$SECONDS status
  timeout --kill-after=30 "$seconds" "$TAVI_WINE" "$@" >"$log" 2>&1
  status=$?
  local suite missing=""
  for suite in $(tr ':' '\n' <<<"${filter%%-*}" | sed -n 's/\.\*$//p'); do
    tr -d '\r' <"$log" | grep -qE "tests? from $suite\$" || missing+=" $suite"
  done
  local verdict=passed
  if [ $status -ne 0 ] || [ -n "$missing" ] || ! grep -q '^\[  PASSED  \]' "$log" || grep -q '^\[  SKIPPED \]' "$log"; then
    verdict=failed
  fi
  echo "$verdict $name ($((SECONDS - start)) s, exit $status${missing:+, missing$missing})"
}

# The three runs, one line each on stdout; meant to run inside tavi_with_display.
tavi_emulated_32bit_runs() {
  local root=$1 logdir=$2
  tavi_pick_emulated_32bit_tree "$root"
  local win32=$TAVI_WIN_TREE win64=${TAVI_BUILD_ROOT:-$root/build}/win64
  tavi_prepare_prefix
  # A crashing program would start winedbg, itself emulated, and wait for it
  # for many minutes: without it the crash ends the program and the run fails.
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winedbg.exe=d"
  wineserver_persist
  tavi_emulated_run "32-bit core tests" 900 "$logdir/win32-emulated-core.log" '*' \
    "$win32/tavi_core_tests.exe"
  local filter="$TAVI_EMULATED_WIN32_SUITES${TAVI_EMULATED_WIN32_EXCLUDED:+-$TAVI_EMULATED_WIN32_EXCLUDED}"
  tavi_emulated_run "32-bit Win32 suites" 1500 "$logdir/win32-emulated-suites.log" "$filter" \
    "$win32/tavi_win32_tests.exe" "--gtest_filter=$filter"
  TAVI_E2E_TAVI_OVERRIDE=${TAVI_E2E_TAVI_OVERRIDE:-$win32/app/tavi.exe} TAVI_E2E_SLOWDOWN=10 \
    tavi_emulated_run "32-bit tavi.exe end to end" 2700 "$logdir/win32-emulated-e2e.log" "$(tavi_suites_of "$TAVI_EMULATED_E2E")" \
    "$win64/tests/e2e/tavi_e2e_tests.exe" "--gtest_filter=$TAVI_EMULATED_E2E"
  wineserver_kill
}

# For the scripts that measure (scripts/bench-*.sh): builds TARGET in the
# Windows tree and runs EXE (a path inside the tree) with the arguments that
# follow under Wine, one wineserver for the whole run so that no trial pays
# for its start; prints what it prints, without CRs, and ends with its status.
tavi_run_windows_bench() {
  local root=$1 target=$2 exe=$3
  shift 3
  bash "$root/scripts/setup.sh" >/dev/null
  tavi_pick_windows_tree "$root"
  cmake -S "$root" -B "$TAVI_WIN_TREE" --toolchain "$TAVI_WIN_TOOLCHAIN" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$TAVI_WIN_TREE" -j "$(nproc)" --target "$target" >/dev/null
  tavi_prepare_prefix "$root"
  tavi_with_display bash -c '
    . "$0/scripts/lib/wine.sh"
    tavi_pick_windows_tree "$0"
    wineserver_persist
    exe=$1
    shift
    "$TAVI_WINE" "$TAVI_WIN_TREE/$exe" "$@" | tr -d "\r"
    status=${PIPESTATUS[0]}
    wineserver_kill
    exit "$status"' "$root" "$exe" "$@"
}

# Runs a command on the current display, or inside a fresh Xvfb with a
# screen large and deep enough for an 800x600 board in true colour.
tavi_with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 2600x1300x24" "$@"
  fi
}
