#!/bin/bash
# Small hostile files end to end, written by TeX here: a page that names a
# missing and a refused image again and again, a rule 120 inches out,
# twenty such documents in one run, magnifications the engine cannot
# compute. Each case: the exit status, the lines that must appear (each
# exactly once) and, from bwrender's --work, the bytes in use at the peak.
. "$(dirname "$0")/lib.sh"
need_fixtures
fresh_work
export ASAN_OPTIONS=exitcode=99 UBSAN_OPTIONS=exitcode=99
T=$(tree_options emtex)

tex_datei() {  # name body
    printf '%s\n' '\nopagenumbers' "$2" '\bye' >"$1.tex"
    tex -interaction=batchmode "$1.tex" >/dev/null 2>&1 || fail "tex $1"
}
tex_datei bilder '\special{em:graph fehlt.img}\special{em:graph fehlt.img}\special{em:graph grau.pcx}\special{em:graph grau.pcx}\hbox{}'
tex_datei weit '\vbox to 0pt{\kern120in\moveright120in\vbox{\hrule width 1pt height 1pt}\vss}'
tex_datei regel '\hbox{}\kern1in\vbox{\hrule width 1in height 1in}'
# A PCX file of 8 bits per pixel: refused.
printf '\012\005\001\010\000\000\000\000\007\000\007\000' >grau.pcx
head -c 116 /dev/zero >>grau.pcx

# name, exit status, the lines that must appear once each ("|" between
# them), the most bytes in use at once, then bwrender's command
run_case() {
    local name=$1 status=$2 lines=$3 peak=$4 rc line n p
    shift 4
    timeout 60 "$BWRENDER" --work -- "$@" >"$name.out" 2>"$name.err"
    rc=$?
    p=$(sed -n 's/.* peak_bytes=\([0-9]*\).*/\1/p' "$name.out")
    if grep -q -e AddressSanitizer -e 'runtime error' "$name.err"; then
        fail "$name: $(grep -m 3 -e ERROR -e 'runtime error' "$name.err")"
    elif [ $rc -ne "$status" ]; then
        fail "$name: exit status $rc, expected $status: $(grep -v -e '^Lese' -e 'gelesen' "$name.err" | head -n 3)"
    elif [ -z "$p" ] || [ "$p" -gt "$peak" ]; then
        fail "$name: ${p:-no} bytes at the peak, more than $peak"
    fi
    IFS='|' read -ra wanted <<<"$lines"
    for line in "${wanted[@]}"; do
        n=$(grep -cxF -- "$line" "$name.err")
        [ "$n" -eq 1 ] || fail "$name: \"$line\" $n times: $(grep -v -e '^Lese' -e 'gelesen' "$name.err" | head -n 4)"
    done
    grep -q 'Die ist keine DVI-Datei' "$name.err" && fail "$name: an intact file taken for none"
}

# One letter page at 300 dpi is about a megabyte; the limit of a page is
# twice the paper, 18 x 24.4 in with the margin, 4.9 MB: the page with
# its display buffer of four bits a pixel stay below 32 MB, for twenty
# documents as for one (before the limit: 128 MB a page, and every page
# of every document kept).
run_case images 3 "bwrender: bilder.dvi: image .\\fehlt.img not found|bwrender: bilder.dvi: image grau.pcx refused|Fehler beim Öffnen von Bitmapdatei: .\\fehlt.img|Nur monochrome Bilder unterstützt!" 3000000 $T bilder.dvi
run_case far_out 0 "Die Breite wurde überschritten!|Die Höhe wurde überschritten!" 32000000 $T weit.dvi
run_case twenty 0 "" 32000000 $T $(for i in $(seq 20); do echo weit.dvi; done)
run_case mag_9 0 "Vergrößerung 9 außerhalb von 10 bis 32767!" 3000000 $T -m9 regel.dvi
run_case mag_huge 0 "Vergrößerung 2147483647 außerhalb von 10 bis 32767!" 3000000 $T -m2147483647 regel.dvi
printf '#Z -5\n' >klein.cnf
run_case mag_cnf 0 "Vergrößerung -5 außerhalb von 10 bis 32767!" 3000000 -zdklein.cnf $T regel.dvi
# A paper larger than a page may be (317 in is 32017 pixels at 101 dpi):
# the page is 32000 pixels a side, not one row more.
tex_datei papier '\special{papersize=317in,317in}\hbox{}'
for dpi in 101 300; do
    rm -f papier1.pbm
    timeout 120 "$BWRENDER" --out papier%d.pbm -- -q -zr$dpi -zs$dpi -zicx -zl3 -f"$FIXTURES/trees/emtex" papier.dvi 2>papier.err
    read -r w h < <("$INK_COMPARE" --size papier1.pbm)
    [ "${w:-0}" -eq 32000 ] && [ "${h:-0}" -eq 32000 ] || fail "papersize=317in,317in at $dpi dpi: ${w:-no} x ${h:-page}, not 32000 x 32000"
done
rm -f papier1.pbm
finish
