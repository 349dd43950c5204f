#!/bin/bash
# Standard error of a run that went well stays empty, on documents as
# LaTeX writes them today, typeset here: bookmark's outline file (named by
# a PSfile= special, no bounding box, draws nothing), a KOMA-Script
# document (which loads bookmark with hyperref) and TeX Live's
# tocbasic.dtx. What went wrong is named once; --verbose gives the
# protocol's lines; a file without a box that draws stands where dvips
# and Ghostscript put it; --jobs prints what one job prints.
. "$(dirname "$0")/lib.sh"
need_fixtures
for t in latex tex dvips gs dvitype mktexpk; do
    command -v $t >/dev/null || { echo "no $t"; exit $SKIP; }
done
fresh_work
export TEXMFVAR=$WORK/var
mkdir -p docs "$TEXMFVAR"
T=$(tree_options emtex)
D=$FIXTURES/dvi

cat > docs/lesezeichen.tex <<'TEX'
\documentclass{article}
\usepackage{hyperref}
\usepackage{bookmark}
\begin{document}
\section{Eins}\label{a} Text, siehe~\ref{a}.
\newpage
\section{Zwei}\subsection{Drei} Mehr Text.
\end{document}
TEX
cat > docs/koma.tex <<'TEX'
\documentclass{scrartcl}
\usepackage{hyperref}
\begin{document}
\section{Eins} Text.\newpage\section{Zwei} Mehr Text.
\end{document}
TEX
DTX=/usr/share/texlive/texmf-dist/source/latex/koma-script/tocbasic.dtx
dokumente="lesezeichen koma"
[ -f "$DTX" ] && cp "$DTX" docs/ && dokumente="$dokumente tocbasic"
for d in $dokumente; do
    quelle=$d.tex
    [ $d = tocbasic ] && quelle=$d.dtx
    for lauf in 1 2; do
        (cd docs && latex -interaction=batchmode "$quelle" >/dev/null 2>&1)
    done
    [ -f docs/$d.dvi ] || { fail "latex failed on $quelle"; continue; }
    dvitype docs/$d.dvi | grep -q "xxx 'PSfile=$d.out.ps'" || fail "$d: the DVI file names no outline file"
    [ -s docs/$d.out.ps ] || fail "$d: no outline file"
    grep -q BoundingBox docs/$d.out.ps && fail "$d: the outline file has a box"
done

# Fonts made on the first run are named, once each; the second run of a
# document that renders completely says nothing at all.
for d in lesezeichen koma; do
    (cd docs && "$BWRENDER" --out "../$d-%d.pbm" $d.dvi 2>../$d-1.err)
    rc=$?
    [ $rc -eq 0 ] || fail "$d, first run: exit status $rc: $(head -n 5 $d-1.err)"
    andere=$(grep -v '^Erzeuge Zeichensatz ' $d-1.err)
    [ -z "$andere" ] || fail "$d, first run: more than the fonts made: $andere"
    [ -z "$(sort $d-1.err | uniq -d)" ] || fail "$d, first run: a line twice: $(sort $d-1.err | uniq -d)"
    (cd docs && "$BWRENDER" --out "../$d-%d.pbm" $d.dvi 2>../$d-2.err)
    rc=$?
    [ $rc -eq 0 ] || fail "$d: exit status $rc: $(head -n 5 $d-2.err)"
    [ -s $d-2.err ] && fail "$d: standard error not empty: $(head -n 5 $d-2.err)"
    # --verbose: the protocol's lines, as the viewer's protocol file has them
    (cd docs && "$BWRENDER" --verbose $d.dvi 2>../$d-v.err)
    rc=$?
    [ $rc -eq 0 ] || fail "$d --verbose: exit status $rc"
    for zeile in "Lese Datei: $d.dvi" "Lese Seite 1" "Seite 2 gelesen!"; do
        grep -qxF "$zeile" $d-v.err || fail "$d --verbose: no line '$zeile'"
    done
    grep -q '^Lade Font: cmr' $d-v.err || fail "$d --verbose: no font loaded"
    grep -q 'BoundingBox' $d-v.err && fail "$d --verbose: $(grep BoundingBox $d-v.err)"
    echo "ok: $d ($(wc -l < $d-1.err) fonts made, $(wc -l < $d-v.err) lines with --verbose)"
done

# The first page drew its outline file: kept out of the page, as dvips
# and Ghostscript keep it (the page without the special is the same).
sed 's/\\usepackage{bookmark}//' docs/lesezeichen.tex > docs/ohne.tex
(cd docs && latex -interaction=batchmode ohne.tex >/dev/null 2>&1; latex -interaction=batchmode ohne.tex >/dev/null 2>&1)
(cd docs && "$BWRENDER" --out "../ohne-%d.pbm" ohne.dvi 2>/dev/null)
cmp -s lesezeichen-1.pbm ohne-1.pbm || fail "the outline file changed the first page"

# What went wrong is still said: a missing font and a missing figure.
printf '\\font\\x=cmr10 scaled 2000 \\x A \\special{psfile=fehlt.ps}\\bye\n' > fehlt.tex
tex -interaction=batchmode fehlt.tex >/dev/null 2>&1
"$BWRENDER" -- $T fehlt.dvi 2>fehlt.err
rc=$?
[ $rc -eq 3 ] || fail "missing font and figure: exit status $rc, not 3"
grep -q 'font cmr10 at 600 dpi not found' fehlt.err || fail "the missing font is not named: $(cat fehlt.err)"
[ "$(grep -c 'PostScript-Datei: fehlt.ps' fehlt.err)" = 1 ] || fail "the missing figure, not once: $(cat fehlt.err)"
grep -q '^Lese\|^Lade' fehlt.err && fail "progress lines without --verbose: $(grep '^Lese\|^Lade' fehlt.err)"
echo "ok: missing font and figure named"

# A file without a box that draws: where dvips puts it (origin at the
# reference point, big points, y up), also magnified and scaled; no
# characters, so that no font is needed at the magnified sizes.
cat > zeichnet.ps <<'PS'
%!
newpath 0 0 moveto 72 0 rlineto 0 36 rlineto -72 0 rlineto closepath fill
newpath -36 -36 moveto 36 -36 lineto 4 setlinewidth stroke
PS
cat > zeichnet.tex <<'TEX'
\nopagenumbers
\hrule width 1in\vskip 1in
\line{\hskip 1in\special{psfile=zeichnet.ps}\hfil}
\vskip 2in
\line{\hskip 2in\special{psfile=zeichnet.ps hscale=50 vscale=200}\hfil}
\bye
TEX
tex -interaction=batchmode zeichnet.tex >/dev/null 2>&1 || fail "tex failed on zeichnet.tex"
: > leer.map
for m in 1000 1200; do
    "$BWRENDER" --out "zeichnet$m-%d.png" -- $T -m$m zeichnet.dvi 2>zeichnet$m.err || fail "zeichnet -m$m: exit status $?"
    [ -s zeichnet$m.err ] && fail "zeichnet -m$m: $(cat zeichnet$m.err)"
    PKFONTS=$FIXTURES/pk: MKTEXPK=0 TEXMFVAR=$FIXTURES/texmf-var dvips -q -D 300 -x $m -t letter -u leer.map -o zeichnet$m.ps zeichnet.dvi
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pngmono -r300 -g2550x3300 -sOutputFile=zeichnet$m-ref.png zeichnet$m.ps
    zeile=$("$INK_COMPARE" zeichnet$m-1.png zeichnet$m-ref.png 20) || fail "boxless drawing at -m$m: $zeile"
    echo "boxless drawing at -m$m: $zeile"
done

# --jobs: exactly one job's lines, in its order, quiet and with
# --verbose; pages 2 and 3 outgrow the page limit in two workers. The
# fonts are made first, so that every run finds them.
[ -f docs/tocbasic.dvi ] && "$BWRENDER" docs/tocbasic.dvi 2>/dev/null
for args in "$D/breite_seiten.dvi" "--verbose $D/breite_seiten.dvi" "docs/tocbasic.dvi" "--verbose docs/tocbasic.dvi"; do
    case $args in *tocbasic*) [ -f docs/tocbasic.dvi ] || continue ;; esac
    set -- $args
    "$BWRENDER" --jobs 1 "$@" 2>eins.err
    s1=$?
    for n in 2 0; do
        "$BWRENDER" --jobs $n "$@" 2>viele.err
        sn=$?
        [ $s1 = $sn ] || fail "--jobs $n $args: exit status $sn, one job $s1"
        cmp -s eins.err viele.err || fail "--jobs $n $args: other lines than one job: $(diff eins.err viele.err | head -n 8)"
    done
    echo "ok: --jobs $args ($(wc -l < eins.err) lines)"
done

"$BWRENDER" --jobs 1 "$D/breite_seiten.dvi" 2>breite.err
[ "$(grep -c 'Die Breite wurde überschritten!' breite.err)" = 1 ] || fail "the width exceeded, not once: $(cat breite.err)"
finish
