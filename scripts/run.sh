#!/usr/bin/env bash
# Sets up Quillmere and starts the wizard.
#   scripts/run.sh [ARGS...]     arguments go to the program (a .qmset file runs unattended)
# Without a desktop ($DISPLAY unset) the window runs on a virtual display (xvfb-run).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLMERE_BUILD_DIR:-$here/build}

"$here/scripts/setup.sh" "$build" >&2
if [[ -n "${DISPLAY:-}" || "${QT_QPA_PLATFORM:-}" == offscreen ]]; then
  exec "$build/src/app/quillmere" "$@"
fi
exec xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$build/src/app/quillmere" "$@"
