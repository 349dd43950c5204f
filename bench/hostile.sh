#!/bin/bash
# Figures, not a test: small hostile files made here (by TeX and a few
# bytes of image headers) and what bwrender spends on each: the time of
# the run, the most memory the engine held (--work) and the process's
# peak resident size.
#   bench/hostile.sh [BUILD_DIR]    (default build/native)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/native}
bwrender=$(cd "$build" && pwd)/tools/bwrender
[ -x "$bwrender" ] || { echo "build $build first" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

tex_datei() {  # name body
    printf '%s\n' '\nopagenumbers\hsize6.5in\vsize9in' "$2" '\bye' >"$1.tex"
    tex -interaction=batchmode "$1.tex" >/dev/null 2>&1
}
viele() {  # n text
    local i s=""
    for ((i = 0; i < $1; i++)); do s="$s\\special{$2}"; done
    echo "$s"
}
# GEM IMG headers: 8000 x 8000 pixels of 8467 µm (3 dpi); blank (no data)
# and all ink (scanline runs of solid runs).
printf '\000\001\000\010\000\001\000\001\041\023\041\023\037\100\037\100' >leer.img
cp leer.img schwarz.img
for ((k = 0; k < 32; k++)); do
    printf '\000\000\377\372\377\377\377\377\377\377\377\357' >>schwarz.img
done
tex_datei leer1000 "\\hbox{}$(viele 1000 'em:graph leer.img')"
tex_datei schwarz1000 "\\hbox{}$(viele 1000 'em:graph schwarz.img')"
tex_datei schwarz10 "\\hbox{}$(viele 10 'em:graph schwarz.img')"
tex_datei weit '\vbox to 0pt{\kern120in\moveright120in\vbox{\hrule width 1pt height 1pt}\vss}'
tex_datei regel '\hbox{}\vbox{\hrule width 1in height 1in}'

run() {  # name options...
    local name=$1 t0 t work rss
    shift
    t0=$(date +%s%N)
    work=$(/usr/bin/time -o rss.txt -f '%M' "$bwrender" --work -- -q "$@" 2>/dev/null || true)
    t=$(( ($(date +%s%N) - t0) / 1000000 ))
    rss=$(tail -n 1 rss.txt)
    peak=$(sed -n 's/.*peak_bytes=\([0-9]*\).*/\1/p' <<<"$work")
    printf '%-40s %7d ms %9s kB engine peak %10s kB resident\n' "$name" "$t" "$(( ${peak:-0} / 1024 ))" "${rss:-?}"
}
run "1000 x a blank 8000x8000 image, 300 dpi" -zr300 -zs300 leer1000.dvi
run "1000 x the same image all ink, 300 dpi" -zr300 -zs300 schwarz1000.dvi
run "10 x the image all ink, 2400 dpi" -zr2400 -zs2400 schwarz10.dvi
run "a rule 120 in out" -zr300 -zs300 weit.dvi
run "twenty such documents" -zr300 -zs300 $(for i in $(seq 20); do echo weit.dvi; done)
run "-m2147483647 on a rule" -zr300 -zs300 -m2147483647 regel.dvi

# Figures through Ghostscript: forty sizes of one EPS of 90 bytes on a
# page (20 to 59 in square at 300 dpi, 760 MB of pixels together), and
# 16,000 figures of a missing file, each of its own box.
printf '%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 10 10\n0 0 moveto 10 10 lineto 0 10 lineto fill\n' >e.eps
s=""
for ((k = 0; k < 40; k++)); do s="$s\\special{PSfile=e.eps llx=0 lly=0 urx=10 ury=10 rwi=$(( (20 + k) * 720 ))}"; done
tex_datei vierzig "$s\\hbox{}"
s=""
for ((k = 1; k <= 16000; k++)); do s="$s\\special{PSfile=fehlt.eps llx=$k lly=0 urx=$((k + 10)) ury=10 rwi=100}"$'\n'; done
tex_datei sechzehntausend "\\hbox{}$s"
if command -v gs >/dev/null; then
    run "40 sizes of one EPS, 300 dpi" -zr300 -zs300 vierzig.dvi
fi
run "16000 figures of a missing file" -zr300 -zs300 sechzehntausend.dvi
