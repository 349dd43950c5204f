#!/bin/bash
# Figures, not a test: the pgfplots page of the fixtures at 300 dpi drawn by
# bwrender (its PostScript pictures through one Ghostscript run, written
# as PBM) and by dvips piped into Ghostscript (PK fonts only, an empty map
# file, PBM), side by side; and the long text document, whose pages have
# no such specials, rendered by bwrender with the pictures on and off.
#   bench/ps_pictures.sh [BUILD_DIR]    (default build/native; needs its fixtures)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/native}
bwrender=$(cd "$build" && pwd)/tools/bwrender
fixtures=$(cd "$build" && pwd)/fixtures
if [ ! -x "$bwrender" ] || [ ! -f "$fixtures/fixtures.stamp" ]; then
    echo "build $build first, with its fixtures: cmake --build $build" >&2
    exit 1
fi
command -v gs >/dev/null && command -v dvips >/dev/null || { echo "needs gs and dvips" >&2; exit 1; }
opts="-q -zr300 -zs300 -zicx -zl3 -f$fixtures/trees/emtex"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
: > "$tmp/leer.map"
printf '#B 0\n' > "$tmp/aus.cnf"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# run COMMAND...: the best of five runs in ms, in $best
run() {
    local i t0 t
    best=0
    for i in 1 2 3 4 5; do
        t0=$(now_ms)
        "$@" >/dev/null 2>&1
        t=$(( $(now_ms) - t0 ))
        if [ $best -eq 0 ] || [ $t -lt $best ]; then best=$t; fi
    done
}

dvips_gs() {
    (cd "$fixtures/dvi" && TEXMFVAR=$fixtures/texmf-var PKFONTS=$fixtures/pk: MKTEXPK=0 \
        dvips -q -D 300 -u "$tmp/leer.map" -o - pgfplots_achse.dvi) |
        gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pbmraw -r300 -sOutputFile="$tmp/ref%d.pbm" -
}

echo "pgfplots_achse.dvi, one page at 300 dpi (best of 5 runs, whole processes)"
run "$bwrender" --out "$tmp/p%d.pbm" -- $opts "$fixtures/dvi/pgfplots_achse.dvi"
echo "  bwrender          $best ms"
run "$bwrender" --config "$tmp/aus.cnf" -- $opts "$fixtures/dvi/pgfplots_achse.dvi"
echo "    of which without the pictures $best ms"
run kpsewhich tex.pro special.pro color.pro l3backend-dvips.pro
echo "    of which kpsewhich for the prologues $best ms"
run dvips_gs
echo "  dvips | gs        $best ms"
echo "long.dvi, pages without PostScript pictures at 300 dpi (best of 5 runs)"
run "$bwrender" -- $opts "$fixtures/dvi/long.dvi"
echo "  pictures on       $best ms"
run "$bwrender" --config "$tmp/aus.cnf" -- $opts "$fixtures/dvi/long.dvi"
echo "  pictures off      $best ms"
