#!/bin/bash
# Shows a DVI file in blattwerk.exe under Wine.
#
#   ./run.sh [FILE.dvi]
#
# Without FILE the sample document (tests/gui/beispiel.tex) is typeset and
# shown. Missing tools are installed (scripts/install-deps.sh), the Windows
# build is made when blattwerk.exe is missing or older than its sources,
# and the PK fonts the document needs are made with METAFONT at the
# screen resolution of 101 dpi (with their magnified sizes). A "dvi.cnf"
# in the run directory points the viewer at them.
#
# Without a display the viewer runs on a virtual X server and a screenshot
# is saved as blattwerk-screenshot.png in the current directory instead.
#
# Environment: BW_BUILD (Windows build tree, default build/win32),
# BW_RUN (run directory with dvi.cnf, fonts and Wine prefix, default
# build/run), BW_WAIT (the longest wait in seconds for the page before the
# screenshot, default 20).
set -euo pipefail

REPO=$(cd "$(dirname "$0")" && pwd)
START_DIR=$PWD
BUILD=${BW_BUILD:-$REPO/build/win32}
RUN=${BW_RUN:-$REPO/build/run}
WAIT=${BW_WAIT:-20}
DPI=101

say() { echo "run.sh: $*" >&2; }

need_tools() {
    local missing=0
    for t in cmake i686-w64-mingw32-g++ i686-w64-mingw32-windres wine tex mktexpk dvitype; do
        command -v "$t" >/dev/null || missing=1
    done
    if [ -z "${DISPLAY:-}" ]; then
        for t in Xvfb import; do command -v "$t" >/dev/null || missing=1; done
    fi
    if [ $missing = 1 ]; then
        say "installing missing tools"
        "$REPO/scripts/install-deps.sh"
    fi
}

build_viewer() {
    local exe=$BUILD/shell/blattwerk.exe
    if [ ! -f "$BUILD/CMakeCache.txt" ]; then
        if [ "$BUILD" = "$REPO/build/win32" ]; then
            (cd "$REPO" && cmake --preset win32) >"$RUN/build.log" 2>&1
        else
            cmake -S "$REPO" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$REPO/cmake/mingw-i686.cmake" \
                  -DCMAKE_BUILD_TYPE=Release -DBW_FIXTURES=OFF >"$RUN/build.log" 2>&1
        fi || { say "configuring failed, see $RUN/build.log"; exit 1; }
    fi
    cmake --build "$BUILD" --target blattwerk -j4 >"$RUN/build.log" 2>&1 ||
        { say "build failed, see $RUN/build.log"; exit 1; }
    [ -f "$exe" ] || { say "no $exe"; exit 1; }
    EXE=$exe
}

# The sample document, typeset into the run directory.
sample_dvi() {
    (cd "$RUN" && tex -interaction=batchmode "$REPO/tests/gui/beispiel.tex" >/dev/null) ||
        { say "TeX failed, see $RUN/beispiel.log"; exit 1; }
    echo "$RUN/beispiel.dvi"
}

# "name dpi" for every font of the DVI file at $DPI dots per inch.
font_sizes() {
    dvitype "$1" 2>/dev/null | sed -n 's/^Font [0-9]*: \([A-Za-z0-9]*\)\( scaled \([0-9]*\)\)\{0,1\}---.*/\1 \3/p' |
        awk -v dpi=$DPI '{ s = ($2 == "") ? 1000 : $2; printf "%s %d\n", $1, int(dpi * s / 1000 + 0.5) }' |
        sort -u
}

# PK fonts in the emTeX layout: fonts/cx/<dpi>dpi/<name>.pk
make_fonts() {
    export TEXMFVAR=$RUN/texmf-var
    local name dpi dir pk
    while read -r name dpi; do
        dir=$RUN/fonts/cx/${dpi}dpi
        [ -f "$dir/$name.pk" ] && continue
        mkdir -p "$dir"
        pk=$(cd "$RUN" && mktexpk --mfmode cx --bdpi 300 --mag "0+$dpi/300" --dpi "$dpi" "$name" 2>/dev/null | tail -1) || true
        if [ -n "$pk" ] && [ -f "$pk" ]; then
            cp "$pk" "$dir/$name.pk"
        else
            say "no PK font for $name at $dpi dpi"
        fi
    done < <(font_sizes "$1")
}

# Fonts by the emTeX convention under fonts\cx, 101 dpi, protocol file on.
write_cnf() {
    local fonts
    fonts=$(winepath -w "$RUN/fonts")
    printf '#P %s\r\n#A %d,%d,cx,50,072\r\n#F 31000001012400100108000000\r\n' "$fonts" $DPI $DPI > "$RUN/dvi.cnf"
}

free_display() {
    local d
    for d in $(seq 90 150); do
        [ -e /tmp/.X$d-lock ] || [ -e /tmp/.X11-unix/X$d ] || { echo $d; return; }
    done
    echo 99
}

# Until the frame's title shows a page ("Blattwerk 0.2 - [1] ..."), at
# most BW_WAIT seconds; a moment more for the painting.
wait_for_page() {
    local i
    for ((i = 0; i < WAIT * 4; i++)); do
        if command -v xdotool >/dev/null && xdotool search --name '^Blattwerk 0\.2 - \[' >/dev/null 2>&1; then
            sleep 1
            return
        fi
        sleep 0.25
    done
}

XVFB_PID=
cleanup() {
    if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
}

main() {
    need_tools
    mkdir -p "$RUN"
    build_viewer
    local dvi
    if [ $# -ge 1 ]; then
        dvi=$(cd "$START_DIR" && realpath "$1")
        [ -f "$dvi" ] || { say "no such file: $1"; exit 1; }
    else
        dvi=$(sample_dvi)
    fi
    make_fonts "$dvi"

    export WINEPREFIX=$RUN/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    trap cleanup EXIT
    local headless=0
    if [ -z "${DISPLAY:-}" ]; then
        headless=1
        local d
        d=$(free_display)
        Xvfb ":$d" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        export DISPLAY=:$d
        sleep 1
    fi
    [ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
    write_cnf
    local arg
    arg=$(winepath -w "$dvi")
    cd "$RUN"
    local exe_w
    exe_w=$(winepath -w "$EXE")
    if [ $headless = 1 ]; then
        # Maximised, so that the screenshot shows as much of the page as fits.
        wine explorer /desktop=Blattwerk,1024x768 start /max "$exe_w" "$arg" >/dev/null 2>&1 &
        wait_for_page
        import -window root "$START_DIR/blattwerk-screenshot.png"
        say "screenshot: $START_DIR/blattwerk-screenshot.png"
    else
        wine "$exe_w" "$arg"
    fi
}

main "$@"
