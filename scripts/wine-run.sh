#!/usr/bin/env bash
# Runs a Windows program under Wine, shut off from the user's own desktop and home.
#
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]     run it (its exit status passes through)
#   scripts/wine-run.sh --server-start | --server-stop
#                                                 start or stop the prefix's Wine session
#
#   QM_WINE_DIR   the folder for the Wine prefix and its private home (default:
#                 build-windows/wine under the project root); made on first use
#   QM_WINE_PATH  further folders (Windows or Unix form, ';'-separated) searched for DLLs
#   QM_WINE_DISPLAY=1  keep the X display (pictures of the window under Xvfb); without it
#                 Wine runs with no display and windows are drawn nowhere
#   QM_WINE_LINGER  seconds a session started for a single program stays after the last
#                 program ended (default 30); one from --server-start stays until --server-stop
#
# Without the isolation Wine links the prefix's Desktop and Documents to the real home
# and writes menu entries and launchers there.
#
# Wine's session (the wineserver and the system processes it starts: services.exe,
# winedevice.exe, ...) outlives the program that started it and keeps that program's
# standard output and error open. Under ctest or ninja, which wait for every writer of a
# test's pipes, the program then seems to hang until the session ends. So the session is
# always started here, with its output sent to a log, before the program runs.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
wine_dir=${QM_WINE_DIR:-$here/build-windows/wine}
mkdir -p "$wine_dir/home"

export WINEPREFIX=$wine_dir/prefix
export HOME=$wine_dir/home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR XDG_DATA_DIRS \
    XDG_CONFIG_DIRS WAYLAND_DISPLAY
[[ "${QM_WINE_DISPLAY:-}" == 1 ]] || unset DISPLAY
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
[[ -n "${QM_WINE_PATH:-}" ]] && export WINEPATH=$QM_WINE_PATH

wine=$(command -v wine64 || command -v wine || true)
[[ -n "$wine" ]] || { echo "wine-run.sh: wine not found; install it with: apt-get install wine wine64" >&2; exit 127; }
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

# Starts the session unless one is running: the wineserver (which returns once it is
# ready, or at once with status 2 when the prefix has one), then wineboot, which makes the
# prefix on first use (a few seconds) and starts the system processes, all with their
# output in the log. One caller at a time: programs started side by side (ninja -j2,
# ctest -j2) would otherwise each start a session.
start_session() {
    local linger=$1
    mkdir -p "$WINEPREFIX"
    exec 9>"$wine_dir/session.lock"
    flock 9
    local rc=0
    # (9>&-: the session must not keep the lock, which would stop every later caller.)
    "$wineserver" "-p$linger" </dev/null >>"$wine_dir/session.log" 2>&1 9>&- || rc=$?
    if ((rc == 0)); then
        local boot=()
        [[ -f "$WINEPREFIX/system.reg" ]] || boot=(-i)
        "$wine" wineboot "${boot[@]}" </dev/null >>"$wine_dir/session.log" 2>&1 9>&- || {
            tail -n 20 "$wine_dir/session.log" >&2
            echo "wine-run.sh: wineboot failed in $WINEPREFIX (log: $wine_dir/session.log)" >&2
            exit 1
        }
    elif ((rc != 2)); then
        tail -n 20 "$wine_dir/session.log" >&2
        echo "wine-run.sh: the wineserver did not start (log: $wine_dir/session.log)" >&2
        exit 1
    fi
    # Without a display Wine would refuse every window; its null driver draws them
    # nowhere, so window programs and message boxes run headless. Set once per prefix.
    if [[ "${QM_WINE_DISPLAY:-}" != 1 && ! -f "$wine_dir/graphics-null" ]]; then
        "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null \
            >>"$wine_dir/session.log" 2>&1 9>&- && touch "$wine_dir/graphics-null"
    fi
    exec 9>&-
}

case "${1:-}" in
--server-start)
    # A session of this run's own that stays until --server-stop, rather than one that
    # an earlier program started and that may end in the middle of the run.
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    "$wineserver" -w </dev/null >/dev/null 2>&1 || true
    start_session ""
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

start_session "${QM_WINE_LINGER:-30}"
exec "$wine" "$@"
