#!/bin/bash
# The same pages rendered with the fonts of each directory convention are
# the same bitmaps. The kranich tree is named by a dvi.cnf in the working
# folder, the reiher tree by --config, the emtex tree by options.
. "$(dirname "$0")/lib.sh"
need_fixtures
fresh_work

parameter_file() {  # file font-path version
    cat > "$1" <<CNF
#P $2
#Q 
#S A:\tex\texout\dvi\*.*
#G 1.
#M $WORK/missing.fnt
#A 300,300,cx,50,072
#Z 1000
#F ${3}0000001012400100108000000
#R 1in,1in,,
#L 0,0,,
#O 0,A:\tex\img.ttp,20,
#N 1011,1,00,,00,,00,,00,
#I 100300,0300,1111
CNF
}

missing_fonts() {  # stderr file
    grep -F -e 'Es fehlen Zeichensätze!' -e 'Keinen Ersatzzeichensatz gefunden!' "$1"
}

for doc in plain_fonts magnified latex_article; do
    dvi=$FIXTURES/dvi/$doc.dvi
    mkdir -p kranich reiher emtex
    parameter_file kranich/dvi.cnf "$FIXTURES/trees/kranich" 1
    parameter_file reiher.cnf "$FIXTURES/trees/reiher" 2
    # At the user level DAU a font not found is reported as missing.
    (cd kranich && "$BWRENDER" --out "$doc-%d.pbm" "$dvi" 2>../err) || fail "$doc, kranich: exit status $?"
    m=$(missing_fonts err) && fail "$doc, kranich: $m"
    (cd reiher && "$BWRENDER" --config ../reiher.cnf --out "$doc-%d.pbm" "$dvi" 2>../err) || fail "$doc, reiher: exit status $?"
    m=$(missing_fonts err) && fail "$doc, reiher: $m"
    (cd emtex && "$BWRENDER" --out "$doc-%d.pbm" -- $(tree_options emtex | sed 's/^-q //') "$dvi" 2>../err) ||
        fail "$doc, emtex: exit status $?"
    m=$(missing_fonts err) && fail "$doc, emtex: $m"
    n=0
    for f in emtex/$doc-*.pbm; do
        [ -e "$f" ] || break
        b=$(basename "$f")
        cmp -s "$f" "kranich/$b" || fail "$doc: $b differs between emtex and kranich"
        cmp -s "$f" "reiher/$b" || fail "$doc: $b differs between emtex and reiher"
        n=$((n + 1))
    done
    [ $n -gt 0 ] || fail "$doc: no pages rendered"
    [ $(ls kranich/$doc-*.pbm 2>/dev/null | wc -l) -eq $n ] || fail "$doc: kranich gave other pages"
    [ -s missing.fnt ] && fail "$doc: fonts missing: $(cat missing.fnt)"
    echo "$doc: $n pages alike in the three trees"
done
finish
