#!/usr/bin/env bash
# The README's pictures of Tavi: its window (docs/tavi-window.png) and its
# own items of its system menu, open on the pace submenu
# (docs/tavi-system-menu.png). Taken
# inside a Wine virtual desktop, which draws title bars as Windows does (a
# bare Xvfb has no window manager), on a 24-bit screen. Needs the 32-bit
# tree built (scripts/test.sh or scripts/demo.sh) on a host that runs
# 32-bit code natively. First it draws the architecture page's picture of
# the floors from the includes (scripts/docs-includes.sh), which needs neither.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ -z "${TAVI_PICTURES_INNER:-}" ]; then
  bash scripts/docs-includes.sh
fi

. scripts/lib/wine.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${TAVI_PICTURES_INNER:-}" ]; then
  exec env TAVI_PICTURES_INNER=1 xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$@"
fi

tavi_pick_windows_tree "$root"
tool=$TAVI_WIN_TREE/app/tavi.exe
[ -x "$tool" ] || { echo "docs-pictures: build $tool first" >&2; exit 1; }
tavi_prepare_prefix "$root"
trap wineserver_kill EXIT

"$TAVI_WINE" explorer /desktop=TaviPictures,1280x800 "$tool" >/dev/null 2>&1 &
# The opening notice has the focus once it is up; Enter closes it.
shot=$(mktemp -d)
trap 'wineserver_kill; rm -rf "$shot"' EXIT
for _ in $(seq 1 100); do
  xdotool search --name "远舟提示" >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 1
xdotool key Return
sleep 1
# The window is 320 x 176 at (20, 20) of the desktop; a margin around it.
import -window root -crop 336x192+12+12 +repage docs/tavi-window.png
# The system menu, opened by a click on the icon at the left of the title
# (Alt+Space needs the window active, which it is not once the notice is
# gone), then up from its top to the pace submenu (above the greyed save
# item) and into it.
xdotool mousemove 29 30 click 1
sleep 1
xdotool key Up Up Right
sleep 1
import -window root -crop 340x304+12+12 +repage "$shot/menu.png"
# Above Tavi's items the menu holds the system's own and Wine's "About
# Wine", over a title bar as Wine draws it: the picture keeps Tavi's four
# items and the pace submenu alone, from the separator above them (row 185
# of that shot, with the Chinese font scripts/setup.sh installs) to below
# the submenu, with the desktop's margin at the sides and the bottom.
convert "$shot/menu.png" -crop 243x116+5+185 +repage docs/tavi-system-menu.png
echo "docs-pictures: docs/tavi-window.png, docs/tavi-system-menu.png"
