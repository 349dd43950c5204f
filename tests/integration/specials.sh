#!/bin/bash
# The specials document rendered by bwrender: images beside the DVI file
# (bwrender runs in another folder, so they are found through the DVI
# file's directory), lines and images checked where they must stand by
# specials_check.py, and the protocol lines of the specials.
. "$(dirname "$0")/lib.sh"
need_fixtures
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import PIL' 2>/dev/null && command -v gemtopnm >/dev/null &&
    command -v dvitype >/dev/null || { echo "PIL, gemtopnm or dvitype missing"; exit $SKIP; }
fresh_work
mkdir dvi run
cp "$FIXTURES/dvi/specials.dvi" dvi/
"$WRITE_IMAGES" "$WORK/dvi" || fail "write_images: exit status $?"
(cd run && "$BWRENDER" --verbose --out ../seite%d.pbm -- $(tree_options emtex) ../dvi/specials.dvi 2>../bwrender.log) ||
    fail "bwrender: exit status $?"

# Protocol lines: what | how often. The line out to 9in makes the page
# grow, so it is read twice.
while IFS='|' read -r zeile n; do
    k=$(grep -cxF -- "$zeile" bwrender.log)
    [ "$k" = "$n" ] || fail "protocol: '$zeile' $k times, expected $n"
done <<LINES
Ränder überschritten: Lese Seite erneut!|1
Special-Grafik initialisiert!|2
unbekannt ist mir unbekanntes Special!|2
Kann keine TOS-Metafiles lesen!|0
LINES
# Seven images a pass, of which imgfile=bild and "graphic img bild", and
# em:graph bild.pcx and "CS!G 1.0 bild.pcx", name the same file at the
# same magnification: each read once per pass.
n=$(grep -c '^Lese Bitmapdatei: ' bwrender.log)
[ "$n" = 10 ] || fail "protocol: $n images read, expected 10"
grep -q 'Fehler beim' bwrender.log && fail "protocol: $(grep 'Fehler beim' bwrender.log | head -1)"

/usr/bin/python3 "$(dirname "$0")/specials_check.py" "$WORK/dvi" "$WORK/dvi/specials.dvi" seite1.pbm || fehler=1
finish
