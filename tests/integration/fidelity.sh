#!/bin/bash
# Every page of a fixture document at 300 dpi against the reference
# renderer with the same PK fonts: ink without a counterpart within one
# pixel stays below 0.5 % of the reference's ink.
#   fidelity.sh DOCUMENT [pages]   (pages: "1,1200" for a page list)
. "$(dirname "$0")/lib.sh"
need_fixtures
command -v dvipng >/dev/null || { echo "no dvipng"; exit $SKIP; }
fresh_work
dvi=$FIXTURES/dvi/$1.dvi
seiten=${2:-}
T=$(tree_options emtex)
if [ -n "$seiten" ]; then
    "$BWRENDER" --pages "$seiten" --out 'ours%d.png' -- $T "$dvi" 2>bwrender.log ||
        fail "bwrender: exit status $?: $(tail -n 20 bwrender.log)"
    reference_pages "$dvi" . -pp "$seiten"
else
    "$BWRENDER" --out 'ours%d.png' -- $T "$dvi" 2>bwrender.log || fail "bwrender: exit status $?: $(tail -n 20 bwrender.log)"
    reference_pages "$dvi" .
fi
n=0
schlecht=0
for nr in $(ls ref*.png 2>/dev/null | sed 's/^ref\([0-9]*\)\.png$/\1/' | sort -n); do
    if [ ! -e "ours$nr.png" ]; then
        fail "page $nr: not rendered"
    else
        # a picture of the difference for the first few pages that fail
        bild=""
        [ $schlecht -lt 3 ] && bild=diff$nr.png
        zeile=$("$INK_COMPARE" "ours$nr.png" "ref$nr.png" 5 $bild)
        rc=$?
        echo "page $nr: $zeile"
        if [ $rc -ne 0 ]; then
            schlecht=$((schlecht + 1))
            fail "page $nr differs${bild:+; $WORK/$bild shows where (red: bwrender only, blue: dvipng only)}"
        fi
    fi
    n=$((n + 1))
done
[ $n -gt 0 ] || fail "the reference renderer wrote nothing"
echo "$n pages compared"
finish
