#!/bin/bash
# Figures, not a test: the first page of a document in Times (mathptmx,
# helvet, courier, amsmath) with the installed distribution, by bwrender
# without set-up with an empty TEXMFVAR (every font made), warm (the fonts,
# the kept index and answers there), and with a parameter file; beside the
# reference renderer dvipng (--freetype0 -Q 1), which draws the Type 1
# fonts itself, cold and warm.
#   bench/first_page.sh [BUILD_DIR]    (default build/native)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/native}
bwrender=$(cd "$build" && pwd)/tools/bwrender
src=$(pwd)/tests/integration/tex/postscript.tex
[ -x "$bwrender" ] || { echo "build $build first" >&2; exit 1; }
for t in latex kpsewhich mktexpk ps2pk dvipng; do
    command -v $t >/dev/null || { echo "no $t" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
cp "$src" .
latex -interaction=batchmode postscript.tex >/dev/null
export TEXMFVAR=$tmp/var
mkdir -p "$TEXMFVAR"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# zeit COMMAND...: ms of one run
zeit() {
    local t0
    t0=$(now_ms)
    "$@" >/dev/null 2>&1 || true
    echo $(( $(now_ms) - t0 ))
}
# best COMMAND...: the best of three runs in ms
best() {
    local b=0 t i
    for i in 1 2 3; do
        t=$(zeit "$@")
        if [ $b -eq 0 ] || [ $t -lt $b ]; then b=$t; fi
    done
    echo $b
}

kalt=$(zeit "$bwrender" --pages 1 --out p%d.png postscript.dvi)
gemacht=$(find "$TEXMFVAR" -name '*pk' | wc -l)
warm=$(best "$bwrender" --pages 1 --out p%d.png postscript.dvi)
"$bwrender" --save-config tds.cnf -- postscript.dvi >/dev/null 2>&1
datei=$(best "$bwrender" --config tds.cnf --pages 1 --out p%d.png postscript.dvi)
ref_kalt=$(zeit dvipng --freetype0 -Q 1 -p 1 -l 1 -o r%d.png postscript.dvi)
ref=$(best dvipng --freetype0 -Q 1 -p 1 -l 1 -o r%d.png postscript.dvi)
verh() { echo "$(( $1 * 10 / ($2 > 0 ? $2 : 1) / 10 )).$(( $1 * 10 / ($2 > 0 ? $2 : 1) % 10 ))"; }
echo "first page of postscript.dvi (mathptmx, helvet, courier) at the default 101 dpi:"
echo "  bwrender, empty TEXMFVAR ($gemacht PK files made): $kalt ms ($(verh $kalt $ref_kalt) x dvipng's first run)"
echo "  bwrender, warm without set-up:                 $warm ms ($(verh $warm $ref) x dvipng)"
echo "  bwrender, parameter file:                      $datei ms ($(verh $datei $ref) x dvipng)"
echo "  dvipng --freetype0 -Q 1, first run:            $ref_kalt ms"
echo "  dvipng --freetype0 -Q 1, best of 3:            $ref ms"
