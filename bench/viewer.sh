#!/bin/bash
# Figures, not a test: the viewer's frame and document window driven by
# posted messages under Wine on a virtual X server (bw_bench_viewer.exe):
# opening the long fixture document, page turns (read ahead or not), zoom
# changes and scroll steps at 101 and 300 dpi, from the message to the end
# of the paint, each paired with the same operation on a plain MDI frame
# beside it (the baseline; the screen is two frames wide) and the median
# of the pairs' differences; and the edit loop, a rewritten file until its
# page is painted.
#   bench/viewer.sh [BUILD_DIR] [RUNS]   (default build/win32, 20 runs)
# Ends exactly the processes it started: Xvfb by its process id, Wine by
# "wineserver -k" of its own prefix.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/win32}
runs=${2:-20}
exe=$build/bench/bw_bench_viewer.exe
if [ ! -f "$exe" ] || [ ! -f "$build/fixtures/fixtures.stamp" ]; then
    echo "build $build first, with its fixtures: cmake --build $build" >&2
    exit 1
fi
for tool in Xvfb wine wineserver winepath; do
    command -v $tool >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done
build=$(cd "$build" && pwd)
exe=$build/bench/bw_bench_viewer.exe
# A prefix of its own: ending its processes leaves the GUI tests' alone.
export WINEPREFIX=$build/bench/wineprefix
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

display=
for d in $(seq 150 249); do
    if [ ! -e /tmp/.X$d-lock ] && [ ! -e /tmp/.X11-unix/X$d ]; then display=$d; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb :$display -screen 0 2048x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true' EXIT
export DISPLAY=:$display
sleep 1
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
work=$(mktemp -d)
cd "$work"
wine "$exe" "$(winepath -w "$build/fixtures")" "$runs"
cd / && rm -rf "$work"
