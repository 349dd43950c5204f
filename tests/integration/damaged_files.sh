#!/bin/bash
# Damaged DVI and PK files end to end: for each case the exit status, the
# message it must give and the pages still written; never a crash, a
# sanitizer report or a hang. The places to damage are found from the
# file's own structure (first bop, postamble pointer, identification byte).
. "$(dirname "$0")/lib.sh"
need_fixtures
fresh_work
export ASAN_OPTIONS=exitcode=99 UBSAN_OPTIONS=exitcode=99
dvi=$FIXTURES/dvi/plain_fonts.dvi
L=$(stat -c %s "$dvi")
T=$(tree_options emtex)

byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
# pre i[1] num[4] den[4] mag[4] k[1] x[k]: the first bop follows.
BOP=$((15 + $(byte "$dvi" 14)))
[ "$(byte "$dvi" $BOP)" = 139 ] || { fail "no bop at offset $BOP of $dvi"; finish; }
ID=$((L - 1))
while [ "$(byte "$dvi" $ID)" = 223 ]; do ID=$((ID - 1)); done
Q=$((ID - 4))  # the postamble pointer
PAGES=3

# name, exit status, message (empty: none of the file's damage messages),
# pages expected, then bwrender's command
run_case() {
    local name=$1 status=$2 text=$3 pages=$4 rc n
    shift 4
    rm -f "$name"-*.pbm
    timeout 60 "$BWRENDER" --out "$name-%d.pbm" -- "$@" >/dev/null 2>"$name.err"
    rc=$?
    n=$(ls "$name"-*.pbm 2>/dev/null | wc -l)
    if grep -q -e AddressSanitizer -e 'runtime error' "$name.err"; then
        fail "$name: $(grep -m 3 -e ERROR -e 'runtime error' "$name.err")"
    elif [ $rc -ne "$status" ]; then
        fail "$name: exit status $rc, expected $status: $(grep -v -e '^Lese' -e 'gelesen' "$name.err" | head -n 3)"
    elif [ -n "$text" ] && ! grep -qF -- "$text" "$name.err"; then
        fail "$name: no message \"$text\": $(grep -v -e '^Lese' -e 'gelesen' "$name.err" | head -n 3)"
    elif [ -z "$text" ] && grep -q -e defekt -e Unbekannt -e Undefiniert "$name.err"; then
        fail "$name: a damage message for a file that is sound: $(grep -m 1 -e defekt -e Unbekannt "$name.err")"
    elif [ "$n" -ne "$pages" ]; then
        fail "$name: $n pages written, expected $pages"
    else
        echo "ok: $name (exit status $rc, $n pages)"
    fi
}

# Cut off: name | bytes kept | exit status | message | pages
while IFS='|' read -r name n status text pages; do
    head -c "$n" "$dvi" > "$name.dvi"
    run_case "$name" "$status" "$text" "$pages" $T "$WORK/$name.dvi"
done <<CASES
cut_after_preamble_byte|1|1|Die ist keine DVI-Datei!|0
cut_in_preamble|10|1|Die ist keine DVI-Datei!|0
cut_in_first_page|$((BOP + 60))|1|Dateistruktur defekt! (Daten verändert?)|0
cut_in_the_middle|$((L / 2))|1|Dateistruktur defekt! (Daten verändert?)|0
cut_in_postamble|$((Q - 40))|0|Dateistruktur defekt! (Daten verändert?)|$PAGES
cut_in_the_padding|$((L - 1))|0||$PAGES
without_padding|$((ID + 1))|0||$PAGES
CASES

# Without its postamble a long file still shows the pages it holds whole.
head -c 300000 "$FIXTURES/dvi/long.dvi" > long_cut.dvi
out=$(timeout 60 "$BWRENDER" --stats -- $T "$WORK/long_cut.dvi" 2>long_cut.err)
rc=$?
seiten=$(echo "$out" | sed -n 's/^stats: pages=\([0-9]*\).*/\1/p')
if [ $rc -eq 0 ] && [ "${seiten:-0}" -ge 60 ] && grep -q 'Dateistruktur defekt' long_cut.err; then
    echo "ok: long_cut ($seiten pages)"
else
    fail "long_cut: exit status $rc, '$out'"
fi

# Bytes replaced: name | offset | bytes (printf) | exit status | message | pages
while IFS='|' read -r name pos bytes status text pages; do
    cp "$dvi" "$name.dvi"
    printf "$bytes" | dd of="$name.dvi" bs=1 seek="$pos" conv=notrunc status=none
    run_case "$name" "$status" "$text" "$pages" $T "$WORK/$name.dvi"
done <<CASES
postamble_pointer_far_out|$Q|\\177|0|Dateistruktur defekt! (Daten verändert?)|$PAGES
postamble_pointer_zero|$Q|\\000\\000\\000\\000|0|Dateistruktur defekt! (Daten verändert?)|$PAGES
identification_byte_wrong|$ID|\\003|0||$PAGES
first_bop_broken|$BOP|\\000|0|Dateistruktur defekt! (Daten verändert?)|$((PAGES - 1))
undefined_command_in_page|$((BOP + 45))|\\372|0|Unbekannter Befehl! (Datei defekt?)|$PAGES
undefined_font_in_page|$((BOP + 45))|\\353\\177|0|Undefinierter Font! DVI-Datei evt. beschädigt?|$PAGES
CASES

# A damaged PK file in a copy of the tree: its characters are missing from
# the pages (exit status 3). name | bytes kept of cmr10.pk
cp -r "$FIXTURES/trees/emtex" tree
while IFS='|' read -r name n; do
    pk=tree/cx/300dpi/cmr10.pk
    head -c "$n" "$FIXTURES/trees/emtex/cx/300dpi/cmr10.pk" > "$pk"
    run_case "$name" 3 "Falsches Format in PK-Datei! (Datei defekt?)" $PAGES -q -zr300 -zs300 -zicx -zl3 "-f$WORK/tree" "$dvi"
done <<CASES
pk_empty|0
pk_preamble_only|20
pk_cut_in_a_glyph|3000
CASES
finish
