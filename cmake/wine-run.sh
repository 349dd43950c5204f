#!/bin/sh
# Runs a Win32 program of the build under Wine without a display:
#   wine-run.sh PREFIX PROGRAM.exe [ARGS...]
# The prefix lives in the build tree and is made on first use. Boxes that
# would need a desktop fail and answer their default button.
set -e
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    # One run makes the prefix; a parallel run waits for it.
    (
        flock 9
        if [ ! -f "$prefix/system.reg" ]; then
            wineboot -i >/dev/null 2>&1 || true
            wineserver -w
        fi
    ) 9>"$prefix.lock"
fi
exec wine "$@"
