#!/bin/sh
# Pictures of every wizard page, for looking at the layout.
#
#   scripts/screenshots.sh [OUTDIR] [BUILD_DIR | TOOL]
#
# Builds nothing: it runs the screenshot tool of an existing build (by default
# build-ui/tests/ui/quillmere_screenshots) under a virtual X server at 96 dpi, once with
# the fonts the layout was drawn for and once with the stand-in font, and writes
# OUTDIR/step1.png ... (default OUTDIR: ./screenshots).
#
# When build-windows holds a Windows build with its tests (scripts/windows.sh --test), the
# Win32 window's pages follow as OUTDIR/windows-step1.png ...: the Windows tool runs under
# Wine on the same kind of virtual screen, inside a Wine desktop (so the window has a
# Windows title bar), with Wine's own "MS Sans Serif" and Tahoma copied into its prefix.
# QM_WINDOWS_BUILD=DIR names another Windows build.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-screenshots}
where=${2:-$here/build-ui}

if [ -d "$where" ]; then
    tool=$where/tests/ui/quillmere_screenshots
else
    tool=$where
fi
if [ ! -x "$tool" ]; then
    echo "screenshots.sh: no screenshot tool at $tool (build the target quillmere_screenshots first)" >&2
    exit 1
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "screenshots.sh: xvfb-run is missing (apt-get install xvfb xauth)" >&2
    exit 1
fi

mkdir -p "$out"
# A private runtime folder keeps Qt quiet and leaves the user's session alone.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT INT TERM
export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb

xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" "$tool" "$out"
xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" "$tool" "$out" --stand-in-font

windows_build=${QM_WINDOWS_BUILD:-$here/build-windows}
windows_tool=$windows_build/tests/winui/quillmere_win_screenshots.exe
[ -f "$windows_tool" ] || exit 0
if ! command -v convert >/dev/null 2>&1; then
    echo "screenshots.sh: convert is missing for the Windows pages (apt-get install imagemagick)" >&2
    exit 1
fi
# A prefix of its own that keeps the display (the tests' prefix draws nowhere).
export QM_WINE_DIR="$windows_build/wine-screens" QM_WINE_DISPLAY=1
export QM_WINE_PATH="$windows_build/deps/lib/mariadb"
bmp=$(mktemp -d)
trap 'rm -rf "$runtime" "$bmp"' EXIT INT TERM
xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" sh -c '
    set -e
    "$0/scripts/wine-run.sh" --server-start
    fonts="$QM_WINE_DIR/prefix/drive_c/windows/Fonts"
    if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/sserife.fon" ]; then
        cp /usr/share/wine/fonts/* "$fonts/"
        "$0/scripts/wine-run.sh" --server-stop
        "$0/scripts/wine-run.sh" --server-start
    fi
    # Wine shows the whole Unix file system as drive Z:.
    windows_path() { printf "Z:%s" "$1" | tr / "\\\\"; }
    "$0/scripts/wine-run.sh" explorer /desktop=quillmere,800x600 "$(windows_path "$1")" \
        "$(windows_path "$2")"
    "$0/scripts/wine-run.sh" --server-stop' "$here" "$windows_tool" "$bmp"
found=0
for picture in "$bmp"/*.bmp; do
    [ -f "$picture" ] || continue
    name=$(basename "$picture" .bmp)
    convert "$picture" "$out/windows-$name.png"
    echo "wrote $out/windows-$name.png"
    found=1
done
[ "$found" = 1 ] || { echo "screenshots.sh: the Windows tool wrote no pictures" >&2; exit 1; }
