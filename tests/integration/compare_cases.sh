#!/bin/bash
# bwrender --compare over versions of one document that TeX typesets here:
# the lines printed against those worked out afresh from the two
# versions' page bitmaps (change_check.py), the exit status, the framed
# pages of --out, and the faults of the command line and the files.
#   compare_cases.sh SOURCE.tex
. "$(dirname "$0")/lib.sh"
need_fixtures
fresh_work
src=$1
check=$(dirname "$0")/change_check.py
T=$(tree_options emtex)

fassung() {  # name [jobname]
    tex -interaction=batchmode -jobname="${2:-$1}" "\\def\\fassung{$1}\\input $src" >/dev/null ||
        fail "TeX failed on version $1"
}
seiten() {  # dvi folder: every page as folder/pN.pbm
    mkdir -p "$2"
    "$BWRENDER" --out "$2/p%d.pbm" -- $T "$1" 2>/dev/null || fail "bwrender could not render $1"
}

fassung grund
fassung grund nochmal  # the same source typeset a second time
seiten grund.dvi grund
for v in wort absatz bild datum; do
    fassung $v
    seiten $v.dvi $v
done

# version | what must hold of the expected lines beside the reference
# (the pages named, as a regular expression over the page numbers)
while IFS='|' read -r v seitenmuster; do
    [ -z "$v" ] && continue
    if [ "$v" = nochmal ]; then erwartet=""; else erwartet=$(python3 "$check" 300 grund "$v"); fi
    got=$("$BWRENDER" --compare grund.dvi -- $T "$v.dvi" 2>err.txt)
    status=$?
    nummern=$(printf '%s\n' "$erwartet" | awk 'NF { printf "%s%s", sep, $1; sep = "," }')
    want=4
    [ -z "$erwartet" ] && want=0
    if [[ ! "$nummern" =~ ^$seitenmuster$ ]]; then
        fail "$v: the reference names pages \"$nummern\", expected /$seitenmuster/"
    elif [ "$got" != "$erwartet" ]; then
        fail "$v: printed lines differ from the reference"
        diff <(echo "$erwartet") <(echo "$got") | head -5
    elif [ $status -ne $want ]; then
        fail "$v: exit status $status, expected $want"
    else
        echo "ok: $v (pages ${nummern:-none})"
    fi
done <<CASES
wort|5
absatz|2,3,4,5,6,7,8
bild|3,4,5,6,7
datum|1,2,3,4,5,6,7
nochmal|
CASES

# The older version against the newer: a page only in the old one.
got=$("$BWRENDER" --compare absatz.dvi -- $T grund.dvi 2>/dev/null | tail -n 1)
[ "$got" = "8 removed" ] && echo "ok: removed" || fail "removed page: last line \"$got\""

# --pages limits the pages compared.
got=$("$BWRENDER" --compare grund.dvi --pages 1-3 -- $T absatz.dvi 2>/dev/null | awk '{ print $1 }' | paste -sd,)
[ "$got" = "2,3" ] && echo "ok: pages" || fail "--pages 1-3: pages \"$got\""

# --out: only the changed pages, framed; and nothing framed without --compare.
mkdir -p rahmen
zeilen=$("$BWRENDER" --compare grund.dvi --out rahmen/f%d.pbm -- $T datum.dvi 2>/dev/null)
status=$?
dateien=$(cd rahmen && ls | sort -V | paste -sd' ')
if [ $status -ne 4 ] || [ "$dateien" != "f1.pbm f2.pbm f3.pbm f4.pbm f5.pbm f6.pbm f7.pbm" ]; then
    fail "--out: status $status, files $dateien"
else
    gut=1
    while read -r z; do
        n=${z%% *}
        python3 "$check" --frames 300 "datum/p$n.pbm" "rahmen/f$n.pbm" "$z" || { gut=0; fail "--out: page $n"; }
    done <<< "$zeilen"
    [ $gut = 1 ] && echo "ok: framed pages"
fi
rm -rf rahmen && mkdir rahmen
zeile=$("$BWRENDER" --compare grund.dvi --out rahmen/f%d.pbm -- $T wort.dvi 2>/dev/null)
[ "$(ls rahmen)" = "f5.pbm" ] && echo "ok: one framed page" || fail "--out after one word: $(ls rahmen)"
# Its box stands in the middle of the page: every edge of the frame is
# drawn, each in its own rows and columns.
python3 "$check" --frames 300 wort/p5.pbm rahmen/f5.pbm "$zeile" && echo "ok: the frame of one word, all four edges" ||
    fail "--out after one word: the frame is not where its box is"

# Faults: name | exit status | text on standard error | arguments
head -c 3000 grund.dvi > kurz.dvi
status_cases <<CASES
old_missing|1|fehlt.dvi|--compare fehlt.dvi -- $T wort.dvi
old_truncated|1|kurz.dvi: no page found|--compare kurz.dvi -- $T wort.dvi
two_new_files|2|--compare takes one DVI file|--compare grund.dvi -- $T wort.dvi bild.dvi
no_new_file|2|no DVI file given|--compare grund.dvi -- $T
with_jobs|2|--compare works as one job|--compare grund.dvi --jobs 2 -- $T wort.dvi
no_value|2|--compare needs a value|--compare
blank_in_name|2|without blanks|--compare 'a b.dvi' -- $T wort.dvi
CASES
finish
