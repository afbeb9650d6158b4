#!/usr/bin/env bash
# Installs every Debian package that the two builds, their tests, the fuzz
# smoke, the demo and the docs' pictures need; with --package, only what
# scripts/package.sh needs (CMake and the 32-bit cross compiler with its
# libraries). Safe to run again: it only installs what is missing.
set -euo pipefail

package_only=0
case ${1:-} in
  --package) package_only=1 ;;
  "") ;;
  *) echo "usage: setup.sh [--package]" >&2; exit 2 ;;
esac

# The 32-bit Release tree: tavi.exe and tavi-inspect.exe (stb's headers),
# zlib for MinGW, binutils for stripping and the import check.
packaging=(
  cmake make libstb-dev
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
  libz-mingw-w64-dev
)
packages=("${packaging[@]}")
if [ "$package_only" -eq 0 ]; then
  packages+=(
    g++ pkg-config zlib1g-dev googletest libgtest-dev libbenchmark-dev
    clang libclang-rt-dev
    wine wine32:i386 wine64
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    xvfb xauth x11-utils xdotool imagemagick fonts-wqy-microhei
    graphviz
  )
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# wine32 lives in the i386 architecture, which a fresh machine does not list.
if [ "$package_only" -eq 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A kernel with ia32 emulation switched off cannot start the 32-bit product
# or wine32's loader. qemu-user, registered for i386 ELF files, runs them
# (slowly) instead; the registration is global to the machine and lasts until
# it restarts. Flag F opens the interpreter now, so it serves every mount
# namespace. Any refused step leaves the 32-bit runs skipped, not failed.
binfmt=/proc/sys/fs/binfmt_misc
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

register_qemu_i386() {
  # Root, or sudo that does not ask: a CI run must never wait for a password.
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo -n); fi
  if ! dpkg-query -W -f='${Status}' qemu-user-static 2>/dev/null | grep -q 'install ok installed'; then
    echo "setup: installing qemu-user-static (this kernel cannot execute 32-bit code)"
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends qemu-user-static \
      >/dev/null 2>&1 || { echo "setup: cannot install qemu-user-static; the 32-bit runs will be skipped"; return; }
  fi
  if [ ! -e "$binfmt/register" ]; then
    "${as_root[@]}" mount -t binfmt_misc binfmt_misc "$binfmt" >/dev/null 2>&1 ||
      { echo "setup: cannot mount binfmt_misc; the 32-bit runs will be skipped"; return; }
  fi
  printf ':qemu-i386:M::%s:%s:/usr/bin/qemu-i386-static:F' "$i386_magic" "$i386_mask" |
    "${as_root[@]}" tee "$binfmt/register" >/dev/null 2>&1 ||
    { echo "setup: cannot register qemu-i386 with binfmt_misc; the 32-bit runs will be skipped"; return; }
  echo "setup: 32-bit code runs through qemu-i386 from now until this machine restarts"
}

# shellcheck source=lib/wine.sh
. "$(dirname "$0")/lib/wine.sh"
if [ "$package_only" -eq 0 ] && ! tavi_32bit_is_emulated && ! tavi_i386_executes; then
  register_qemu_i386
fi
