#!/bin/bash
# Fonts in TDS trees: the same pages from the emtex tree and from TDS trees
# in TeX Live's and MiKTeX's layout; bwrender without any set-up on the
# installed distribution, making the missing fonts with mktexpk into a
# scratch TEXMFVAR; missing fonts reported once and exit status 3.
. "$(dirname "$0")/lib.sh"
need_fixtures
fresh_work
DVI=$FIXTURES/dvi

# The fixture PK files NAME.DPIpk in both layouts. The TeX Live tree gets
# its ls-R, as TeX Live keeps one; the MiKTeX tree is walked.
mkdir -p texlive/fonts/pk/cx/public/cm miktex
for pk in "$FIXTURES"/pk/*pk; do
    b=$(basename "$pk")
    name=${b%.*}
    dpi=${b##*.}
    dpi=${dpi%pk}
    cp "$pk" texlive/fonts/pk/cx/public/cm/
    mkdir -p "miktex/fonts/pk/cx/public/cm/dpi$dpi"
    cp "$pk" "miktex/fonts/pk/cx/public/cm/dpi$dpi/$name.pk"
done
mktexlsr "$WORK/texlive" >/dev/null 2>&1
[ -s texlive/ls-R ] || fail "mktexlsr wrote no ls-R"

for doc in plain_fonts magnified latex_article; do
    for tree in emtex texlive miktex; do
        mkdir -p "$tree-out"
        if [ $tree = emtex ]; then o=$(tree_options emtex); else o="-q -zr300 -zs300 -zicx -zl5 -f$WORK/$tree"; fi
        "$BWRENDER" --out "$tree-out/$doc-%d.pbm" -- $o "$DVI/$doc.dvi" 2>"$tree.err" ||
            fail "$doc, $tree: exit status $?: $(tail -n 3 "$tree.err")"
    done
    n=0
    for f in emtex-out/$doc-*.pbm; do
        [ -e "$f" ] || break
        b=$(basename "$f")
        for tree in texlive miktex; do
            cmp -s "$f" "$tree-out/$b" || fail "$doc: $b differs between emtex and $tree"
        done
        n=$((n + 1))
    done
    [ $n -gt 0 ] || fail "$doc: no pages rendered"
    echo "$doc: $n pages alike in the emtex, TeX Live and MiKTeX trees"
done

# No set-up at all: the distribution's roots, mktexpk into a scratch TEXMFVAR.
if command -v kpsewhich >/dev/null && command -v mktexpk >/dev/null; then
    export TEXMFVAR=$WORK/texmf-var
    mkdir -p "$TEXMFVAR" story
    printf 'Ein Blatt im Wald.\n\\bye\n' > story/story.tex
    (cd story && tex -interaction=batchmode story.tex >/dev/null) || fail "tex failed on story.tex"
    cd story
    for run in first second; do
        "$BWRENDER" --out "p%d-$run.pbm" story.dvi 2>"../$run.err" || fail "$run run: exit status $?: $(tail -n 3 "../$run.err")"
    done
    grep -q 'Erzeuge Zeichensatz cmr10 101 dpi' ../first.err || fail "first run made no font: $(head -n 5 ../first.err)"
    grep -q 'Erzeuge' ../second.err && fail "second run made a font again: $(grep Erzeuge ../second.err)"
    [ -s "$TEXMFVAR/fonts/pk/cx/public/cm/cmr10.101pk" ] || fail "no cmr10.101pk in the scratch TEXMFVAR"
    cmp -s p1-first.pbm p1-second.pbm || fail "the two runs differ"
    # The roots' indexes are kept in TEXMFVAR: with its own ls-R too, a
    # warm run parses no ls-R; a touched ls-R is parsed again.
    mktexlsr "$TEXMFVAR" >/dev/null 2>&1
    zaehler() { "$BWRENDER" --work --out "p%d-$1.pbm" story.dvi 2>/dev/null | sed -n 's/.* lsr_read=\([0-9]*\) index_kept=\([0-9]*\).*/\1 \2/p'; }
    zaehler warm1 >/dev/null
    [ "$(zaehler warm2)" = "0 2" ] || fail "a warm run parsed ls-R: lsr_read, index_kept = $(zaehler warm3)"
    touch -d '1 hour ago' "$TEXMFVAR/ls-R"
    [ "$(zaehler touched)" = "1 1" ] || fail "a touched ls-R: lsr_read, index_kept = $(zaehler touched2)"
    cmp -s p1-first.pbm p1-touched.pbm || fail "the page differs after ls-R was read again"
    # kpsewhich's answers and the probe of mktexpk are kept there too: a
    # warm run asks neither; a damaged file of answers is asked anew.
    mkdir -p "$WORK/logbin"
    for t in kpsewhich mktexpk; do
        printf '#!/bin/sh\necho "%s $*" >> %s/asked\nexec %s "$@"\n' $t "$WORK" "$(command -v $t)" > "$WORK/logbin/$t"
        chmod +x "$WORK/logbin/$t"
    done
    PATH=$WORK/logbin:$PATH "$BWRENDER" --out p%d-asked.pbm story.dvi 2>/dev/null
    [ -e "$WORK/asked" ] && fail "a warm run asked: $(cat "$WORK/asked")"
    cmp -s p1-first.pbm p1-asked.pbm || fail "the page differs with the kept answers"
    echo damaged > "$TEXMFVAR/bw-tds-setup.txt"
    PATH=$WORK/logbin:$PATH "$BWRENDER" --out p%d-asked.pbm story.dvi 2>/dev/null
    [ "$(sed 's/ .*//' "$WORK/asked" 2>/dev/null | sort -u | tr '\n' ' ')" = "kpsewhich mktexpk " ] ||
        fail "a damaged file of answers: asked $(cat "$WORK/asked" 2>&1)"
    rm -f "$WORK/asked"
    PATH=$WORK/logbin:$PATH "$BWRENDER" --out p%d-asked.pbm story.dvi 2>/dev/null
    [ -e "$WORK/asked" ] && fail "the answers were not kept anew: $(cat "$WORK/asked")"
    # mktexpk adds nothing to the ls-R of a TEXMFVAR outside TEXMFDBS: as
    # usual such a tree has none.
    rm "$TEXMFVAR/ls-R"
    # The same page as from the fixture fonts of the emtex tree at 101 dpi.
    "$BWRENDER" --out p%d-emtex.pbm -- -q -zr101 -zs101 -zicx -zl3 -f"$FIXTURES/trees/emtex" story.dvi 2>/dev/null
    cmp -s p1-first.pbm p1-emtex.pbm || fail "the page from made fonts differs from the emtex tree's"
    # At 300 dpi the made font gives the reference renderer's page.
    "$BWRENDER" --out 'ours%d.png' -- -zr300 -zs300 story.dvi 2>../third.err || fail "300 dpi: exit status $?"
    grep -q 'Erzeuge Zeichensatz cmr10 300 dpi' ../third.err || fail "300 dpi: no font made"
    reference_pages story.dvi .
    "$INK_COMPARE" ours1.png ref1.png 5 >/dev/null || fail "300 dpi: the page differs from the reference"
    cd ..
    unset TEXMFVAR
    echo "ok: no set-up"
else
    echo "no kpsewhich or mktexpk: the run without set-up is not tried"
fi

# Missing fonts: one line per font, no line per character, exit status 3.
mkdir -p leer
"$BWRENDER" --pages 1 -- -zr300 -zs300 -zicx -zl5 -f"$WORK/leer" "$DVI/plain_fonts.dvi" 2>missing.err
rc=$?
[ $rc -eq 3 ] || fail "missing fonts: exit status $rc, expected 3"
n=$(grep -c 'plain_fonts.dvi: font cmr10 at 300 dpi not found' missing.err)
[ "$n" = 1 ] || fail "missing fonts: cmr10 reported $n times"
grep -q 'ist unbekannter Buchstabe' missing.err && fail "missing fonts: a line per character"
grep -q 'page 1: [0-9]* characters missing from their fonts' missing.err || fail "missing fonts: no count of characters"
"$BWRENDER" --jobs 2 -- -q -zr300 -zs300 -zicx -zl5 -f"$WORK/leer" "$DVI/plain_fonts.dvi" 2>/dev/null
rc=$?
[ $rc -eq 3 ] || fail "missing fonts with two workers: exit status $rc, expected 3"
echo "ok: missing fonts"

# A maker that fails: the font stays missing, recorded as a mktexpk line.
printf '#!/bin/sh\nexit 1\n' > maker.sh
chmod +x maker.sh
printf '#M %s\n#K %s %%n\n' "$WORK/missing.fnt" "$WORK/maker.sh" > maker.cnf
"$BWRENDER" --config maker.cnf --pages 1 -- -q -zr300 -zs300 -zicx -zl5 -f"$WORK/leer" "$DVI/plain_fonts.dvi" 2>maker.err
rc=$?
[ $rc -eq 3 ] || fail "failing maker: exit status $rc, expected 3"
grep -q 'Zeichensatz nicht erzeugt: cmr10 300 dpi' maker.err || fail "failing maker: not reported"
grep -qx 'mktexpk --mfmode cx --bdpi 300 --mag 1+0/300 --dpi 300 cmr10.' <(tr '\r' . < missing.fnt) ||
    fail "failing maker: missing.fnt lacks the mktexpk line: $(cat missing.fnt)"
echo "ok: failing maker"

# --help: usage and the exit statuses, on standard output, status 0.
out=$("$BWRENDER" --help 2>/dev/null)
rc=$?
[ $rc -eq 0 ] || fail "--help: exit status $rc"
[[ "$out" == *"usage: bwrender"* && "$out" == *"3 pages rendered with missing fonts"* ]] || fail "--help: $out"
finish
