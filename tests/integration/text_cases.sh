#!/bin/bash
# bwrender --text and --find over documents typeset by the test build:
# the words against pdftotext over the same sources set by pdfTeX (Computer
# Modern in OT1, whose Type 1 fonts it reads right), the words a Cork or
# virtual-font document holds, form feeds between pages, and the boxes of
# --find against dvitype's positions.
. "$(dirname "$0")/lib.sh"
need_fixtures
command -v pdftotext >/dev/null && command -v pdftex >/dev/null && command -v pdflatex >/dev/null &&
    [ -x /usr/bin/python3 ] || { echo "pdftotext, pdftex, pdflatex or python3 missing"; exit $SKIP; }
fresh_work
check=$(dirname "$0")/text_check.py
src=$(dirname "$0")/../fixtures/tex
export TEXMFVAR=$WORK/texmf-var  # pdfTeX's fonts, not the fixtures'
# bwrender OPTIONS... DVI over the fixture fonts at 300 dpi
bw() { "$BWRENDER" "${@:1:$#-1}" -- $(tree_options emtex) "${@: -1}" 2>>bwrender.log; }

# 1. Words in order, against pdftotext.
for d in text_plain:pdftex text_ot1:pdflatex latex_article:pdflatex; do
    name=${d%%:*} prog=${d#*:}
    cp "$src/$name.tex" .
    for i in 1 2; do $prog -interaction=batchmode "$name.tex" >/dev/null 2>&1; done
    [ -s "$name.pdf" ] || { fail "$prog made no PDF of $name"; continue; }
    pdftotext -enc UTF-8 "$name.pdf" "$name.oracle.txt"
    bw --text "$name.txt" "$FIXTURES/dvi/$name.dvi" || fail "$name: bwrender --text exit status $?"
    case $name in
    latex_article) ;;  # formulas come in another order; only that it is read
    *) /usr/bin/python3 "$check" words "$name.oracle.txt" "$name.txt" || fail "$name: words" ;;
    esac
done

# 2. Documents whose fonts pdftotext cannot read: the words they hold.
bw --text t1.txt "$FIXTURES/dvi/text_t1.dvi" || fail "text_t1: exit status $?"
/usr/bin/python3 "$check" known t1.txt Größere Übungen für Käseküchen Frühling Offiziere Kaffee aßen \
    Waffeln Effekt flüchtig Anführungsze Guillemets Kursive Übel fette Äpfel Étude garçon naïve \
    Dampfschiff fahrtsgesell schaft || fail "text_t1: words"
grep -q '„Anführungsze' t1.txt && grep -q '«Guillemets»' t1.txt && grep -q '1990–2000' t1.txt &&
    grep -q 'strich — hier' t1.txt || fail "text_t1: quotes or dashes"
bw --text ae.txt "$FIXTURES/dvi/vf_ae.dvi" || fail "vf_ae: exit status $?"
/usr/bin/python3 "$check" known ae.txt Größere Übungen für Käseküchen éàôçñ å šğ ő Anführungen Striche \
    Große Überschrift ÄÖÜ kleine änderung fett ö kursiv ü geneigt Kapitälchen Zweite Seite Äquator \
    fußnote é betont ä || fail "vf_ae: words"
# A virtual font whose packets draw other characters than its codes say.
bw --text vf.txt "$FIXTURES/dvi/vf_text.dvi" || fail "vf_text: exit status $?"
/usr/bin/python3 "$check" known vf.txt Vorher Häfis nachher || fail "vf_text: not by the virtual font's codes"

# 3. Pages: a form feed between two, none after the last; --pages.
[ "$(tr -cd '\f' < text_plain.txt | wc -c)" = 2 ] || fail "text_plain: not two form feeds"
[ "$(tail -c 1 text_plain.txt | od -An -c | tr -d ' ')" = '\n' ] || fail "text_plain: no line end at the end"
bw --text zwei.txt --pages 2 "$FIXTURES/dvi/text_plain.dvi" || fail "--pages 2: exit status $?"
grep -q 'zweiten Seite' zwei.txt && ! grep -q 'dritte' zwei.txt && ! grep -q $'\f' zwei.txt ||
    fail "--pages 2: not the second page alone"
grep -qx 'Dampfschifffahrts-' text_plain.txt && grep -qx 'gesellschaft' text_plain.txt ||
    fail "text_plain: the hyphenated word not kept as set"

# 4. --find: boxes against dvitype, case, a hyphenated word, UTF-8.
listing=$FIXTURES/listings/text_plain.dvitype
bw --find Zauberwort "$FIXTURES/dvi/text_plain.dvi" > zauber.out || fail "--find: exit status $?"
/usr/bin/python3 "$check" boxes zauber.out "$listing" 2 Zauberwort 3 Zauberwort || fail "--find Zauberwort: boxes"
bw --find Schlusslicht "$FIXTURES/dvi/text_plain.dvi" > schluss.out
/usr/bin/python3 "$check" boxes schluss.out "$listing" 3 Schlusslicht || fail "--find Schlusslicht: boxes"
while IFS='|' read -r wort optionen seiten; do
    gefunden=$(bw --find "$wort" $optionen "$FIXTURES/dvi/text_plain.dvi" | cut -d' ' -f1 | tr '\n' ' ')
    [ "$gefunden" = "$seiten" ] || fail "--find '$wort' $optionen: pages '$gefunden', expected '$seiten'"
done <<CASES
zauberwort||2 3 
zauberwort|--case|
ZAUBERWORT|--pages 3|3 
Dampfschifffahrtsgesellschaft||1 
Grüße an Müller||1 
Sébastien, François||1 
"Zitate"||1 
10-20||1 
fluffy waffles||1 
Seite steht das||2 
nirgendwo||
CASES
bw --find Dampfschifffahrtsgesellschaft "$FIXTURES/dvi/text_plain.dvi" > lang.out
read -r p x0 y0 x1 y1 < lang.out
[ $((y1 - y0)) -gt 60 ] || fail "the hyphenated word's box does not span its two lines: $(cat lang.out)"

# 5. The user's table beside the parameter file: a code of cmr10 made
# another character, a font given an encoding, a faulty line reported.
mkdir tab
"$BWRENDER" --save-config tab/eigen.cnf > /dev/null 2>&1 || fail "--save-config: exit status $?"
printf '%% Zeichen\ncmr1* "5A U+01B5\nkaputt\n' > tab/dvitext.tab
"$BWRENDER" --config tab/eigen.cnf --text tab.txt -- $(tree_options emtex) "$FIXTURES/dvi/text_plain.dvi" 2>tab.err ||
    fail "--config with dvitext.tab: exit status $?"
grep -q 'Ƶauberwort' tab.txt && ! grep -q 'Zauberwort' tab.txt || fail "dvitext.tab: code \"5A of cmr10 not translated"
grep -qx 'dvitext.tab: Zeile 3: kaputt' tab.err || fail "dvitext.tab: the faulty line not reported"
printf 'cmr10 OML\n' > tab/dvitext.tab
"$BWRENDER" --config tab/eigen.cnf --text tab2.txt -- $(tree_options emtex) "$FIXTURES/dvi/text_plain.dvi" 2>/dev/null
grep -q 'Die Oδziere' tab2.txt || fail "dvitext.tab: cmr10 in OML, its code 14 not read as delta"

# A table of a megabyte ends with a code that is no Unicode scalar value
# (a surrogate): refused with its line number, the line before it for the
# same code holds, and what is written is UTF-8 throughout.
{
    printf 'cmr1* "5A U+01B5\n'
    awk 'BEGIN { for (i = 0; i < 49000; i++) printf "font%05d* 65 U+00C4\n", i }'
    printf 'cmr10 "5A U+D800\n'
} > tab/dvitext.tab
[ "$(stat -c %s tab/dvitext.tab)" -gt 1000000 ] && [ "$(stat -c %s tab/dvitext.tab)" -le 1048576 ] ||
    fail "the large table is not about a megabyte"
"$BWRENDER" --config tab/eigen.cnf --text gross.txt -- $(tree_options emtex) "$FIXTURES/dvi/text_plain.dvi" 2>gross.err ||
    fail "--text with the large table: exit status $?"
grep -qx 'dvitext.tab: Zeile 49002: cmr10 "5A U+D800' gross.err || fail "the surrogate line not reported by its number"
grep -q 'Ƶauberwort' gross.txt || fail "the large table: code \"5A of cmr10 not translated by its first line"
/usr/bin/python3 -c 'import sys; open(sys.argv[1], "rb").read().decode("utf-8")' gross.txt ||
    fail "the text written with the large table is no UTF-8"

# 6. Damaged files: cut short, or with bytes overwritten inside a page, the
# text and the search end with a message, never a crash or a hang.
groesse=$(stat -c %s "$FIXTURES/dvi/text_plain.dvi")
for schnitt in 100 700 1500 $((groesse / 2)) $((groesse - 40)); do
    head -c "$schnitt" "$FIXTURES/dvi/text_plain.dvi" > kurz.dvi
    timeout 60 "$BWRENDER" --text kurz.txt --find Zauberwort -- $(tree_options emtex) kurz.dvi >/dev/null 2>kurz.err
    r=$?
    [ $r -le 3 ] && ! grep -q Sanitizer kurz.err || fail "text of the file cut at $schnitt: exit status $r"
done
for stelle in 300 900 1600; do
    cp "$FIXTURES/dvi/text_plain.dvi" kaputt.dvi
    printf '\xff\xfa\x8b\x00\x00\x10\xf3' | dd of=kaputt.dvi bs=1 seek=$stelle conv=notrunc 2>/dev/null
    timeout 60 "$BWRENDER" --text kaputt.txt --find Zauberwort -- $(tree_options emtex) kaputt.dvi >/dev/null 2>kaputt.err
    r=$?
    [ $r -le 3 ] && ! grep -q Sanitizer kaputt.err || fail "text of the file damaged at $stelle: exit status $r"
done

# 7. The text of a page with a figure starts no Ghostscript: a stand-in
# named by the parameter file leaves a mark when it is started; rendering
# the page (the control) starts it.
mkdir gs
printf '#!/bin/sh\necho "$@" >> "%s/gs/marke"\nexit 1\n' "$WORK" > gs/gs.sh
chmod +x gs/gs.sh
cp tab/eigen.cnf gs/gs.cnf
printf '#H %s/gs/gs.sh\n' "$WORK" >> gs/gs.cnf
cp "$FIXTURES/dvi/kreis.eps" gs/
printf '%s\n' '\special{PSfile="kreis.eps" llx=20 lly=30 urx=164 ury=102 rwi=1440}Zauberwort' '\bye' > gs/figur.tex
(cd gs && tex -interaction=batchmode figur.tex >/dev/null 2>&1) || fail "tex failed on figur.tex"
"$BWRENDER" --config gs/gs.cnf --text gs/figur.txt -- $(tree_options emtex) gs/figur.dvi 2>/dev/null ||
    fail "--text of the figure page: exit status $?"
grep -q Zauberwort gs/figur.txt || fail "--text of the figure page: the word missing"
"$BWRENDER" --config gs/gs.cnf --find Zauberwort -- $(tree_options emtex) gs/figur.dvi > gs/figur.find 2>/dev/null
[ "$(cut -d' ' -f1 gs/figur.find)" = 1 ] || fail "--find on the figure page: $(cat gs/figur.find)"
[ -e gs/marke ] && fail "--text or --find started Ghostscript: $(cat gs/marke)"
"$BWRENDER" --config gs/gs.cnf --out gs/figur%d.pbm -- $(tree_options emtex) gs/figur.dvi 2>/dev/null
[ -e gs/marke ] || fail "the stand-in for Ghostscript was not started for the page drawn"

# 8. Wrong usage.
while IFS='|' read -r args; do
    "$BWRENDER" $args > /dev/null 2>usage.err
    [ $? = 2 ] || fail "bwrender $args: not a usage error"
done <<CASES
--case --text x.txt a.dvi
--find x a.dvi b.dvi
--text
CASES
finish
