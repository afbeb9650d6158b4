#!/usr/bin/env bash
# The release package: builds the 32-bit tree (build/win32) in Release, stages
# the stripped tavi.exe and tavi-inspect.exe with the licence and the Windows
# read-me in build/package/Tavi-<version>-win32/, checks that both programs
# need nothing but system DLLs and that tavi.exe stays well under 2 MB, and
# zips the folder into dist/Tavi-<version>-win32.zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

fail() { echo "package: $*" >&2; exit 1; }

bash scripts/setup.sh || fail "setup failed"

builds=${TAVI_BUILD_ROOT:-$root/build}
tree=$builds/win32
log=$builds/logs/package-build.log
mkdir -p "$builds/logs"
# The same configuration as scripts/test.sh gives this tree, so that neither
# rebuilds what the other has built.
if ! { cmake -S "$root" -B "$tree" --toolchain "$root/cmake/i686-w64-mingw32.cmake" \
         -DCMAKE_BUILD_TYPE=Release -DTAVI_WERROR=ON &&
       cmake --build "$tree" -j "$(nproc)" --target tavi tavi-inspect; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  fail "the 32-bit Release build failed (log: $log)"
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")
name=Tavi-$version-win32
stage=$builds/package/$name
rm -rf "$stage"
cmake --install "$tree" --strip --prefix "$stage" >>"$log" 2>&1 || fail "staging failed (log: $log)"

# Only DLLs that every Windows has: the exe is linked statically.
allowed='^(kernel32|user32|gdi32|comctl32|comdlg32|ole32|oleaut32|shell32|shlwapi|advapi32|msvcrt|ws2_32|version|winmm|uxtheme|dwmapi|imm32)\.dll$'
for exe in tavi.exe tavi-inspect.exe; do
  [ -f "$stage/$exe" ] || fail "$exe is missing from $stage"
  dump=$(i686-w64-mingw32-objdump -p "$stage/$exe")
  grep -q 'file format pei-i386' <<<"$dump" || fail "$exe is not a 32-bit Windows program"
  dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
  [ -n "$dlls" ] || fail "$exe lists no imported DLLs"
  while read -r dll; do
    grep -qiE "$allowed" <<<"$dll" || fail "$exe imports $dll, which is not a system DLL"
  done <<<"$dlls"
done
size=$(stat -c %s "$stage/tavi.exe")
[ "$size" -le $((2 * 1024 * 1024)) ] || fail "tavi.exe is $size bytes, more than 2 MB"

mkdir -p "$root/dist"
zip=$root/dist/$name.zip
rm -f "$zip"
(cd "$builds/package" && cmake -E tar cf "$zip" --format=zip "$name")

echo "package: $zip ($(stat -c %s "$zip") bytes)"
(cd "$stage" && for f in *; do printf '  %-18s %9d bytes\n' "$f" "$(stat -c %s "$f")"; done)
