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
  export WINEPREFIX=$TAVI_WIN_TREE/wineprefix
  export WINEDEBUG=-all
  # Never offer to download Mono or Gecko: this machine has no internet.
  export WINEDLLOVERRIDES="mscoree=;mshtml="
}

# Creates the prefix once, with font links so that Chinese texts are drawn:
# the C locale's user-interface fonts have no Chinese glyphs of their own.
tavi_prepare_prefix() {
  local marker=$WINEPREFIX/.tavi-ready-2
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
# inside tavi_with_display.
tavi_windows_ctest() {
  local root=$1 jobs=$2
  tavi_pick_windows_tree "$root"
  wineserver_persist
  ctest --test-dir "$TAVI_WIN_TREE" -j "$jobs" --output-on-failure
  local status=$?
  wineserver_kill
  return $status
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
