#!/bin/bash
# Pictures drawn by PostScript specials (TikZ, pgfplots, pstricks, beamer,
# tikz-cd, graphicx's rotation and scaling) against dvips with PK fonts
# only (an empty map file) piped into Ghostscript, at 300 and 101 dpi;
# pages whose pictures cannot be drawn (no Ghostscript, a picture that
# never ends) show their text and say so; specials that draw nothing start
# no Ghostscript.
. "$(dirname "$0")/lib.sh"
need_fixtures
command -v gs >/dev/null || { echo "no gs"; exit $SKIP; }
command -v dvips >/dev/null || { echo "no dvips"; exit $SKIP; }
command -v kpsewhich >/dev/null && kpsewhich tex.pro >/dev/null || { echo "no dvips prologues"; exit $SKIP; }
fresh_work
D=$FIXTURES/dvi
: > leer.map
printf '#H %s\n' "$WORK/kein-gs" > ohne-gs.cnf
printf '#B 0\n' > aus.cnf
GRENZE=30  # per mille of the reference's ink unmatched within 2 pixels

# Options for the emTeX tree at resolution $1.
baum() { echo "-q -zr$1 -zs$1 -zicx -zl3 -f$FIXTURES/trees/emtex"; }

# Every page of document $1 at $2 dpi against dvips and Ghostscript.
gegen_dvips() {  # name dpi
    local name=$1 dpi=$2 ref nr zeile
    "$BWRENDER" --out "$name-$dpi-%d.pbm" -- $(baum "$dpi") "$D/$name.dvi" 2>"$name-$dpi.log" ||
        fail "$name at $dpi dpi: exit status $?: $(cat "$name-$dpi.log")"
    (cd "$D" && TEXMFVAR=$FIXTURES/texmf-var PKFONTS=$FIXTURES/pk: MKTEXPK=0 \
        dvips -q -D "$dpi" -u "$WORK/leer.map" -o "$WORK/$name-$dpi.ps" "$name.dvi") || fail "dvips failed on $name"
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pngmono -r"$dpi" -sOutputFile="$name-$dpi-ref%d.png" "$name-$dpi.ps" 2>/dev/null
    ls "$name-$dpi"-ref*.png >/dev/null 2>&1 || fail "$name at $dpi dpi: no reference pages"
    for ref in "$name-$dpi"-ref*.png; do
        nr=${ref#$name-$dpi-ref}
        nr=${nr%.png}
        [ -f "$name-$dpi-$nr.pbm" ] || { fail "$name at $dpi dpi: no page $nr"; continue; }
        zeile=$("$INK_COMPARE" --within 2 "$name-$dpi-$nr.pbm" "$ref" $GRENZE "$name-$dpi-diff$nr.png") ||
            fail "$name at $dpi dpi, page $nr: $zeile"
        echo "$name at $dpi dpi, page $nr: $zeile"
    done
    grep -q 'Zeichne PostScript-Bilder' "$name-$dpi.log" || fail "$name at $dpi dpi: no picture drawn"
}

for dpi in 300 101; do
    for name in tikz_bilder pgfplots_achse pstricks_plot beamer_madrid tikz_cd graphicx_drehen; do
        gegen_dvips "$name" "$dpi"
    done
done

# A header file beside the document, found there by both.
cp "$D/ps_kopf.dvi" .
echo '/bwquadrat { currentpoint newpath moveto 100 0 rlineto 0 -100 rlineto -100 0 rlineto closepath fill } def' > bwkopf.pro
"$BWRENDER" --out 'kopf-%d.pbm' -- $(baum 300) ps_kopf.dvi 2>kopf.log || fail "header beside: exit status $?: $(cat kopf.log)"
TEXMFVAR=$FIXTURES/texmf-var PKFONTS=$FIXTURES/pk: MKTEXPK=0 dvips -q -D 300 -u leer.map -o kopf.ps ps_kopf.dvi || fail "dvips failed on ps_kopf"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pngmono -r300 -sOutputFile=kopf-ref1.png kopf.ps 2>/dev/null
zeile=$("$INK_COMPARE" --within 2 kopf-1.pbm kopf-ref1.png $GRENZE kopf-diff1.png) || fail "header beside: $zeile"
echo "header beside: $zeile"
"$BWRENDER" --config aus.cnf --out 'kopf-aus-%d.pbm' -- $(baum 300) ps_kopf.dvi 2>/dev/null
"$INK_COMPARE" --within 2 kopf-aus-1.pbm kopf-ref1.png $GRENZE >/dev/null && fail "header beside: the square is missing from the reference"

# The same page twice: Ghostscript draws it once, the second showing is
# the picture kept.
"$BWRENDER" -- $(baum 300) "$D/tikz_cd.dvi" "$D/tikz_cd.dvi" 2>zweimal.log ||
    fail "twice: exit status $?"
[ "$(grep -c 'Zeichne PostScript-Bilder der Seite 1' zweimal.log)" = 1 ] || fail "twice: not drawn once: $(cat zweimal.log)"

# Without Ghostscript, and with the pictures switched off: the page shows
# its text alone; without Ghostscript it says so once and ends with 3.
"$BWRENDER" --config aus.cnf --out 'aus-%d.pbm' -- $(baum 300) "$D/tikz_bilder.dvi" 2>aus.log || fail "off: exit status $?"
grep -q 'Zeichne PostScript-Bilder' aus.log && fail "off: a picture drawn"
"$BWRENDER" --config ohne-gs.cnf --out 'ohne-gs-%d.pbm' -- $(baum 300) "$D/tikz_bilder.dvi" 2>ohne-gs.log
status=$?
[ $status = 3 ] || fail "without Ghostscript: exit status $status, not 3"
[ "$(grep -c 'without PostScript pictures' ohne-gs.log)" = 1 ] || fail "without Ghostscript: not said once: $(cat ohne-gs.log)"
grep -q 'tikz_bilder.dvi: 2 pages without PostScript pictures: Ghostscript not found' ohne-gs.log ||
    fail "without Ghostscript: pages or reason not named: $(cat ohne-gs.log)"
for nr in 1 2; do
    cmp -s "ohne-gs-$nr.pbm" "aus-$nr.pbm" || fail "without Ghostscript, page $nr: not the page without pictures"
    cmp -s "ohne-gs-$nr.pbm" "tikz_bilder-300-$nr.pbm" && fail "page $nr: the same with and without its pictures"
done
"$INK_COMPARE" --within 2 aus-1.pbm tikz_bilder-300-ref1.png $GRENZE >/dev/null &&
    fail "page 1 without its pictures matches the reference"

# A picture that never ends: stopped, its page's text shown, status 3.
"$BWRENDER" --out 'schleife-%d.pbm' -- $(baum 300) "$D/ps_schleife.dvi" 2>schleife.log
status=$?
[ $status = 3 ] || fail "endless picture: exit status $status, not 3"
grep -q 'ps_schleife.dvi: 1 page without PostScript pictures: Ghostscript did not finish' schleife.log ||
    fail "endless picture: not said: $(cat schleife.log)"
"$BWRENDER" --config aus.cnf --out 'schleife-aus-%d.pbm' -- $(baum 300) "$D/ps_schleife.dvi" 2>/dev/null
cmp -s schleife-1.pbm schleife-aus-1.pbm || fail "endless picture: the page's text is not shown as without pictures"

# Links, marks and pdf: specials draw nothing: no Ghostscript is started
# for them, and nothing is said.
for name in hyperlinks latex_article farben; do
    "$BWRENDER" --config ohne-gs.cnf -- $(baum 300) "$D/$name.dvi" 2>"$name-still.log" ||
        fail "$name: exit status $? without Ghostscript: $(cat "$name-still.log")"
    grep -E 'PostScript pictures|PostScript-Bilder' "$name-still.log" && fail "$name: pictures for specials that draw nothing"
done
finish
