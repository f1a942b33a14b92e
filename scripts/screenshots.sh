#!/bin/sh
# Pictures of every wizard page, for looking at the layout.
#
#   scripts/screenshots.sh [OUTDIR] [BUILD_DIR | TOOL]
#
# Builds nothing: it runs the screenshot tool of an existing build (by default
# build-ui/tests/ui/quillmere_screenshots) under a virtual X server at 96 dpi, once with
# the fonts the layout was drawn for and once with the stand-in font, and writes
# OUTDIR/step1.png ... (default OUTDIR: ./screenshots).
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
