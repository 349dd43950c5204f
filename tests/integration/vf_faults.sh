#!/bin/bash
# Faults in virtual fonts end to end (fixture vf_faults): a local font that
# is missing, a virtual font that sets itself, a character that the virtual
# font lacks. bwrender reports each and goes on; page 1, where they stand
# amid ordinary text, comes out exactly as page 2, which sets in cmr10 what
# page 1 must show, and both agree with the reference renderer's page 2
# (its own page 1 ends in a stack overflow on the font that sets itself).
. "$(dirname "$0")/lib.sh"
need_fixtures
command -v dvipng >/dev/null || { echo "no dvipng"; exit $SKIP; }
fresh_work
export ASAN_OPTIONS=exitcode=99 UBSAN_OPTIONS=exitcode=99
dvi=$FIXTURES/dvi/vf_faults.dvi
cp "$dvi" .
timeout 60 "$BWRENDER" --verbose --out 'ours%d.png' -- $(tree_options emtex) "$WORK/vf_faults.dvi" 2>bwrender.log
rc=$?
# 3: rendered, but with a font missing (the local one) and a character lacking.
[ $rc -eq 3 ] || fail "bwrender: exit status $rc, not 3: $(grep -m 3 -e ERROR -e 'runtime error' bwrender.log)"
grep -q -e AddressSanitizer -e 'runtime error' bwrender.log && fail "$(grep -m 3 -e ERROR -e 'runtime error' bwrender.log)"

# The messages: line | what it reports
while IFS='|' read -r zeile was; do
    grep -qxF "$zeile" bwrender.log && echo "ok: $was" || fail "$was: no line '$zeile'"
done <<CASES
Lade Font:(Ersatz für) bwnofont (scaled 1.000)|the missing local font replaced
Virtuelle Fonts zu tief verschachtelt!|the font that sets itself
Z ist unbekannter Buchstabe!|the character the virtual font lacks
Seite 2 gelesen!|the pages after the faults
CASES

reference_pages "$dvi" . -pp 2
for nr in 1 2; do
    [ -e "ours$nr.png" ] || { fail "page $nr: not rendered"; continue; }
    zeile=$("$INK_COMPARE" "ours$nr.png" ref2.png 5 "diff$nr.png") ||
        fail "page $nr differs from the reference's page 2; $WORK/diff$nr.png shows where"
    echo "page $nr: $zeile"
done
cmp -s ours1.png ours2.png && echo "ok: page 1 as page 2" || fail "page 1 differs from page 2"
finish
