#!/usr/bin/env bash
# The release package: builds the 32-bit tree (build/win32) in Release, stages
# the stripped tavi.exe and tavi-inspect.exe with the licence and the Windows
# read-me, and in try/ the board simulator with a board and its launcher, in
# build/package/Tavi-<version>-win32/; checks that the programs are
# stripped, need nothing but system DLLs and that tavi.exe stays well under
# 2 MB, zips the folder into dist/Tavi-<version>-win32.zip, checks that
# the zip holds exactly those files, the texts with Windows line ends and the
# read-me with a byte-order mark, and writes the zip's size into README.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=lib/release.sh
. scripts/lib/release.sh

fail() { echo "package: $*" >&2; exit 1; }

# Only the cross compiler and its libraries: no Wine, fonts or test tools.
bash scripts/setup.sh --package || fail "setup failed"

builds=${TAVI_BUILD_ROOT:-$root/build}
tree=$builds/win32
log=$builds/logs/package-build.log
mkdir -p "$builds/logs"
# The same configuration as scripts/test.sh gives this tree, so that neither
# rebuilds what the other has built.
if ! { cmake -S "$root" -B "$tree" --toolchain "$root/cmake/i686-w64-mingw32.cmake" \
         -DCMAKE_BUILD_TYPE=Release -DTAVI_WERROR=ON &&
       cmake --build "$tree" -j "$(nproc)" --target tavi tavi-inspect boardsim; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  fail "the 32-bit Release build failed (log: $log)"
fi

version=$(tavi_version "$tree") || fail "no version in $tree/CMakeCache.txt"
name=$(tavi_package_name "$tree")
stage=$builds/package/$name
rm -rf "$stage"
# Without a strip tool `cmake --install --strip` quietly installs the
# programs as built, debug information and all.
strip_tool=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$tree/CMakeCache.txt")
[ -n "$strip_tool" ] && [ -x "$strip_tool" ] ||
  fail "CMake found no strip tool for $tree (CMAKE_STRIP is '$strip_tool'): install binutils-mingw-w64-i686"
cmake --install "$tree" --strip --prefix "$stage" >>"$log" 2>&1 || fail "staging failed (log: $log)"

# Only DLLs that every Windows has: the exe is linked statically.
allowed='^(kernel32|user32|gdi32|comctl32|comdlg32|ole32|oleaut32|shell32|shlwapi|advapi32|msvcrt|ws2_32|version|winmm|uxtheme|dwmapi|imm32)\.dll$'
for exe in tavi.exe tavi-inspect.exe try/boardsim.exe; do
  [ -f "$stage/$exe" ] || fail "$exe is missing from $stage"
  dump=$(i686-w64-mingw32-objdump -p "$stage/$exe")
  grep -q 'file format pei-i386' <<<"$dump" || fail "$exe is not a 32-bit Windows program"
  i686-w64-mingw32-objdump -t "$stage/$exe" | grep -qx 'no symbols' || fail "$exe was not stripped: it has symbols"
  ! i686-w64-mingw32-objdump -h "$stage/$exe" | grep -q '\.debug_' || fail "$exe was not stripped: it has debug sections"
  dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
  [ -n "$dlls" ] || fail "$exe lists no imported DLLs"
  while read -r dll; do
    grep -qiE "$allowed" <<<"$dll" || fail "$exe imports $dll, which is not a system DLL"
  done <<<"$dlls"
done
size=$(stat -c %s "$stage/tavi.exe")
[ "$size" -le $((2 * 1024 * 1024)) ] || fail "tavi.exe is $size bytes, more than 2 MB"
i686-w64-mingw32-strings -el "$stage/tavi.exe" | grep -qx "$version.0" ||
  fail "tavi.exe's version resource does not say $version.0"

mkdir -p "$root/dist"
zip=$root/dist/$name.zip
rm -f "$zip"
(cd "$builds/package" && cmake -E tar cf "$zip" --format=zip "$name")

# What a user unpacks: exactly the files checked above, the texts with CRLF
# line ends (Notepad of older Windows shows LF-only text as one line, and
# cmd.exe misreads a batch file's lines without CR).
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
listed=$(cd "$unpacked" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
expected="./$name/LICENSE.txt ./$name/README.txt ./$name/tavi-inspect.exe ./$name/tavi.exe"
expected+=" ./$name/try/board.cmd ./$name/try/board.txt ./$name/try/boardsim.exe "
[ "$listed" = "$expected" ] || fail "$zip holds $listed, not $expected"
texts="README.txt LICENSE.txt try/board.txt try/board.cmd"
for f in tavi.exe tavi-inspect.exe try/boardsim.exe $texts; do
  cmp -s "$stage/$f" "$unpacked/$name/$f" || fail "$f in $zip differs from the one checked in $stage"
done
for f in $texts; do
  # Empty, or any line (the last included) that does not end in CR LF.
  if [ ! -s "$unpacked/$name/$f" ] || LC_ALL=C grep -qE $'(^|[^\r])$' "$unpacked/$name/$f" ||
    [ "$(tail -c 1 "$unpacked/$name/$f")" != "" ]; then
    fail "$f in $zip does not have Windows (CR LF) line ends throughout"
  fi
done

# The read-me also as its check in the test run has it: a byte-order mark,
# the version filled in, no line wider than Notepad's window.
cmake -DFILE="$unpacked/$name/README.txt" -P "$root/cmake/check_windows_readme.cmake" ||
  fail "README.txt in $zip is not as Notepad needs it"

echo "package: $zip ($(stat -c %s "$zip") bytes)"
# README.md states the zip's size; written here, never by hand.
cmake -DZIP="$zip" -DREADME="$root/README.md" -DVERSION="$version" -DWRITE=ON -P "$root/cmake/zip_size.cmake" ||
  fail "cannot write the zip's size into README.md"
(cd "$stage" && find . -type f | LC_ALL=C sort | while read -r f; do
  printf '  %-18s %9d bytes\n' "${f#./}" "$(stat -c %s "$f")"
done)
