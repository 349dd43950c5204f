#!/bin/bash
# Figures, not a test: every page of the long fixture document at 300 dpi,
# rendered by bwrender (render only, and to PNG files) and by the reference
# renderer dvipng with the same PK fonts. Prints ms per page and the ratio.
#   bench/render.sh [BUILD_DIR]    (default build/native; needs its fixtures)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/native}
bwrender=$build/tools/bwrender
fixtures=$(cd "$build" && pwd)/fixtures
dvi=$fixtures/dvi/long.dvi
if [ ! -x "$bwrender" ] || [ ! -f "$fixtures/fixtures.stamp" ]; then
    echo "build $build first, with its fixtures: cmake --build $build" >&2
    exit 1
fi
opts="-q -zr300 -zs300 -zicx -zl3 -f$fixtures/trees/emtex"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# run NAME COMMAND...: the best of three runs in ms
best=0
run() {
    local name=$1 i t0 t
    shift
    best=0
    for i in 1 2 3; do
        rm -f "$tmp"/*.png
        t0=$(now_ms)
        "$@" >/dev/null 2>&1
        t=$(( $(now_ms) - t0 ))
        if [ $best -eq 0 ] || [ $t -lt $best ]; then best=$t; fi
    done
}

pages=$("$bwrender" --stats -- $opts "$dvi" 2>/dev/null | sed -n 's/^stats: pages=\([0-9]*\).*/\1/p')
[ "${pages:-0}" -gt 0 ] || { echo "bwrender rendered no page of $dvi" >&2; exit 1; }
echo "$dvi: $pages pages at 300 dpi (best of 3 runs)"

run render "$bwrender" -- $opts "$dvi"
render_ms=$best
run png "$bwrender" --out "$tmp/p%d.png" -- $opts "$dvi"
png_ms=$best
export PKFONTS=$fixtures/pk: MKTEXPK=0 TEXMFVAR=$fixtures/texmf-var
run dvipng dvipng --freetype0 -Q 1 -D 300 -T 8.5in,11in -O 1in,1in -q -o "$tmp/r%d.png" "$dvi"
ref_ms=$best

line() {  # label total_ms
    awk -v l="$1" -v t="$2" -v n="$pages" -v r="$ref_ms" \
        'BEGIN { printf "%-28s %7d ms  %7.2f ms/page  %5.2f x dvipng\n", l, t, t / n, (r > 0 ? t / r : 0) }'
}
line "bwrender, render only" $render_ms
line "bwrender, PNG files" $png_ms
line "dvipng, PNG files" $ref_ms
"$bwrender" --stats --out "$tmp/p%d.png" -- $opts "$dvi" 2>/dev/null | sed 's/^/bwrender /'
