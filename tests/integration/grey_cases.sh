#!/bin/bash
# The images of every zoom step against grey values computed from the
# page bitmap by the display's rule (grey_reference), on real pages:
# text, rules, and page sizes whose rows and columns are no multiple of
# the step (left-over top rows and right columns are not shown).
. "$(dirname "$0")/lib.sh"
need_fixtures
fresh_work
exec 2>bwrender.log
DVI=$FIXTURES/dvi
T=$(tree_options emtex)

# name | document | page | page size options | expected width x height
while IFS='|' read -r name doc page opts size; do
    [ -z "$name" ] && continue
    "$BWRENDER" --pages "$page" --out "$name-%d.pbm" -- $T $opts "$DVI/$doc.dvi"
    rc=$?
    [ $rc -eq 0 ] || { fail "$name: bwrender exit status $rc"; continue; }
    got=$("$INK_COMPARE" --size "$name-$page.pbm")
    [ "$got" = "$size" ] || { fail "$name: page of $got pixels, expected $size"; continue; }
    for zoom in 1 2 3 4 5 6 7 8; do
        "$BWRENDER" --pages "$page" --zoom $zoom --out "$name-z$zoom-%d.png" -- $T $opts "$DVI/$doc.dvi"
        rc=$?
        [ $rc -eq 0 ] || { fail "$name zoom $zoom: bwrender exit status $rc"; continue; }
        if out=$("$GREY_REFERENCE" "$name-$page.pbm" "$name-z$zoom-$page.png" $zoom); then
            echo "ok: $name zoom $zoom: $out"
        else
            fail "$name zoom $zoom: $out"
        fi
    done
done <<CASES
text|plain_fonts|1||2256 3071
text_rows_mod4_1|plain_fonts|2|-p3.00in|2256 901
text_narrow|plain_fonts|1|-zw7.45in -p2.995in|2240 899
rules|long|3|-p2.99in|2256 898
magnified|magnified|1||2288 3121
CASES
finish
