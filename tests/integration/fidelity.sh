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
    "$BWRENDER" --pages "$seiten" --out 'ours%d.png' -- $T "$dvi" || fail "bwrender: exit status $?"
    reference_pages "$dvi" . -pp "$seiten"
else
    "$BWRENDER" --out 'ours%d.png' -- $T "$dvi" || fail "bwrender: exit status $?"
    reference_pages "$dvi" .
fi
n=0
for ref in ref*.png; do
    [ -e "$ref" ] || { fail "the reference renderer wrote nothing"; break; }
    nr=${ref#ref}
    nr=${nr%.png}
    if [ ! -e "ours$nr.png" ]; then
        fail "page $nr: not rendered"
    else
        zeile=$("$INK_COMPARE" "ours$nr.png" "$ref" 5)
        rc=$?
        echo "page $nr: $zeile"
        [ $rc -eq 0 ] || fail "page $nr differs"
    fi
    n=$((n + 1))
done
echo "$n pages compared"
finish
