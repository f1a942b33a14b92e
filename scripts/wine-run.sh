#!/usr/bin/env bash
# Runs a Windows program under Wine, shut off from the user's own desktop and home.
#
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]     run it (its exit status passes through)
#   scripts/wine-run.sh --server-start | --server-stop
#                                                 start or stop the prefix's wineserver
#
#   QM_WINE_DIR   the folder for the Wine prefix and its private home (default:
#                 build-windows/wine under the project root); made on first use
#   QM_WINE_PATH  further folders (Windows or Unix form, ';'-separated) searched for DLLs
#
# Without the isolation Wine links the prefix's Desktop and Documents to the real home
# and writes menu entries and launchers there.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
wine_dir=${QM_WINE_DIR:-$here/build-windows/wine}
mkdir -p "$wine_dir/home"

export WINEPREFIX=$wine_dir/prefix
export HOME=$wine_dir/home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR XDG_DATA_DIRS \
    XDG_CONFIG_DIRS DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
[[ -n "${QM_WINE_PATH:-}" ]] && export WINEPATH=$QM_WINE_PATH

wine=$(command -v wine64 || command -v wine || true)
[[ -n "$wine" ]] || { echo "wine-run.sh: wine not found; install it with: apt-get install wine wine64" >&2; exit 127; }
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

case "${1:-}" in
--server-start)
    # The first start makes the prefix (a few seconds). The server must not hold the
    # caller's output: ctest waits for every writer of its pipes to end.
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        "$wine" wineboot -i </dev/null >"$wine_dir/wineboot.log" 2>&1 || {
            cat "$wine_dir/wineboot.log" >&2
            exit 1
        }
    fi
    "$wineserver" -p </dev/null >/dev/null 2>&1 &
    disown
    exit 0
    ;;
--server-stop)
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    exit 0
    ;;
"")
    echo "usage: $0 PROGRAM.exe [ARGS...] | --server-start | --server-stop" >&2
    exit 2
    ;;
esac

exec "$wine" "$@"
