#!/bin/bash
# bwrender --links and --outline on documents that LaTeX writes with
# hyperref for dvips, in its hypertex mode and with the bookmark package:
# the link boxes and targets against the annotations of the PDF that
# Ghostscript's PDF writer makes from dvips' output of the same DVI file,
# the bookmarks against that PDF's outline; links and bookmarks out of
# order against rules written here.
. "$(dirname "$0")/lib.sh"
need_fixtures
command -v gs >/dev/null || { echo "no gs"; exit $SKIP; }
command -v dvips >/dev/null || { echo "no dvips"; exit $SKIP; }
command -v python3 >/dev/null || { echo "no python3"; exit $SKIP; }
fresh_work
T=$(tree_options emtex)
D=$FIXTURES/dvi
CHECK=$(dirname "$0")/links_check.py
: >leer.map

# dvips (its options after the name) and Ghostscript's PDF writer: $1.pdf
pdf_von() {  # name [dvips options]
    local name=$1
    shift
    (cd "$D" && PKFONTS=$FIXTURES/pk: MKTEXPK=0 dvips -q -D 300 -u "$WORK/leer.map" "$@" -o "$WORK/$name.ps" \
        "$name.dvi") || fail "$name: dvips failed"
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dCompressPages=false -dCompressStreams=false \
        -dWriteObjStms=false -sOutputFile="$WORK/$name.pdf" "$WORK/$name.ps" || fail "$name: gs failed"
}

# --links and --outline of $1 into $1.links and $1.outline.
unsere() {  # name
    "$BWRENDER" --links -- $T "$D/$1.dvi" >"$1.links" 2>"$1.links.log" || fail "$1 --links: exit status $?"
    "$BWRENDER" --outline -- $T "$D/$1.dvi" >"$1.outline" 2>"$1.outline.log" || fail "$1 --outline: exit status $?"
}

for name in links_dvips links_hypertex links_bookmark; do
    unsere $name
done
pdf_von links_dvips
# dvips turns the hypertex anchors into pdfmarks with -z; it places them
# on the paper it is told.
pdf_von links_hypertex -z -t letter
pdf_von links_bookmark
for name in links_dvips links_hypertex links_bookmark; do
    zeile=$(python3 "$CHECK" links "$name.pdf" "$name.links") || fail "$name: $zeile"
    echo "$name: $zeile"
done
for name in links_dvips links_bookmark; do
    zeile=$(python3 "$CHECK" outline "$name.pdf" "$name.outline") || fail "$name: $zeile"
    echo "$name: $zeile"
done

# The document's sections, two deep, with a title outside ASCII; the
# hypertex mode writes no bookmarks.
grep -qx '2 1 Größe' links_dvips.outline || fail "no bookmark Größe: $(cat links_dvips.outline)"
[ "$(wc -l <links_bookmark.outline)" = 5 ] || fail "bookmark: not five bookmarks: $(cat links_bookmark.outline)"
[ -s links_hypertex.outline ] && fail "hypertex: bookmarks $(cat links_hypertex.outline)"
# A link broken over a line end is a box on each line.
[ "$(grep -c ' https://example.org/a/path$' links_hypertex.links)" = 2 ] ||
    fail "hypertex: the broken address not two boxes: $(cat links_hypertex.links)"

# A place the document lacks: one message, its link left out.
[ "$(grep -c 'Ziel nicht gefunden: fehlt$' links_dvips.links.log)" = 1 ] ||
    fail "missing place not reported once: $(cat links_dvips.links.log)"
grep -q fehlt links_dvips.links && fail "a link to the missing place printed"

# With --out the pages are rendered as well.
"$BWRENDER" --links --outline --out 'l-%d.pbm' -- $T "$D/links_dvips.dvi" >l.out 2>/dev/null
[ -f l-1.pbm ] && [ -f l-2.pbm ] || fail "--links --out wrote no pages"
cat links_dvips.links links_dvips.outline | cmp -s - l.out || fail "--links --outline --out printed otherwise"

# Out of order: an anchor left open ends with its page (the page number
# at its foot is in it), a rectangle never ended ends at its pdfmark, an
# end without a begin is nothing; titles as UTF-16 that is not valid and
# in PDFDocEncoding; an address keeps its line, its control characters
# as %XX.
unsere links_faults
awk '$6 == "https://offen.example/" && $1 == 1 && $2 < $4 && $3 < $5 { n++ } END { exit n == 2 ? 0 : 1 }' \
    links_faults.links || fail "the open anchor: $(cat links_faults.links)"
[ "$(awk '$1 == 2' links_faults.links | wc -l)" = 2 ] || fail "page 2: $(cat links_faults.links)"
grep -q '^2 .* https://zeile.example/%0Az$' links_faults.links || fail "the line end of an address: $(cat links_faults.links)"
printf '1 2 \xef\xbf\xbdA\n1 2 \xe2\x80\xa2 x\n' | cmp -s - links_faults.outline ||
    fail "titles: $(od -c links_faults.outline)"
finish
