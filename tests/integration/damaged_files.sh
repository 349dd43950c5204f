#!/bin/bash
# Damaged DVI and PK files end to end: bwrender reports and goes on, never
# crashes or hangs. Exit status 0, 1 or 3 is accepted (a damaged page may
# still be drawn in part, or with characters missing); a sanitizer report,
# a signal or a timeout is a failure.
. "$(dirname "$0")/lib.sh"
need_fixtures
fresh_work
export ASAN_OPTIONS=exitcode=99 UBSAN_OPTIONS=exitcode=99
dvi=$FIXTURES/dvi/plain_fonts.dvi
laenge=$(stat -c %s "$dvi")
T=$(tree_options emtex)

run_case() {  # name, then bwrender's command
    local name=$1 rc
    shift
    timeout 60 "$BWRENDER" --out "$name-%d.pbm" -- "$@" >/dev/null 2>"$name.err"
    rc=$?
    if [ $rc -ne 0 ] && [ $rc -ne 1 ] && [ $rc -ne 3 ]; then
        fail "$name: exit status $rc: $(grep -m 3 -e ERROR -e 'runtime error' "$name.err")"
    elif grep -q -e AddressSanitizer -e 'runtime error' "$name.err"; then
        fail "$name: $(grep -m 3 -e ERROR -e 'runtime error' "$name.err")"
    else
        echo "ok: $name (exit status $rc)"
    fi
}

# Cut off: name | bytes kept
while IFS='|' read -r name n; do
    head -c "$n" "$dvi" > "$name.dvi"
    run_case "$name" $T "$WORK/$name.dvi"
done <<CASES
cut_after_preamble_byte|1
cut_in_preamble|10
cut_in_first_page|200
cut_in_the_middle|$((laenge / 2))
cut_in_postamble|$((laenge - 40))
cut_last_byte|$((laenge - 1))
CASES

# Without its postamble a long file still shows the pages it holds whole.
head -c 300000 "$FIXTURES/dvi/long.dvi" > long_cut.dvi
out=$(timeout 60 "$BWRENDER" --stats -- $T "$WORK/long_cut.dvi" 2>long_cut.err)
seiten=$(echo "$out" | sed -n 's/^stats: pages=\([0-9]*\).*/\1/p')
if [ "${seiten:-0}" -ge 60 ]; then echo "ok: long_cut ($seiten pages)"; else fail "long_cut: '$out'"; fi

# One byte replaced: name | offset | byte (octal)
while IFS='|' read -r name pos byte; do
    cp "$dvi" "$name.dvi"
    printf "\\$byte" | dd of="$name.dvi" bs=1 seek="$pos" conv=notrunc status=none
    run_case "$name" $T "$WORK/$name.dvi"
done <<CASES
postamble_pointer_far_out|$((laenge - 8))|177
postamble_pointer_zero|$((laenge - 7))|000
id_byte_wrong|$((laenge - 5))|003
undefined_command_in_page|60|372
font_number_in_page|48|353
bop_broken|15|000
CASES

# A damaged PK file in a copy of the tree: name | bytes kept of cmr10.pk
cp -r "$FIXTURES/trees/emtex" tree
while IFS='|' read -r name n; do
    pk=tree/cx/300dpi/cmr10.pk
    cp "$FIXTURES/trees/emtex/cx/300dpi/cmr10.pk" "$pk"
    head -c "$n" "$FIXTURES/trees/emtex/cx/300dpi/cmr10.pk" > "$pk.cut" && mv "$pk.cut" "$pk"
    run_case "$name" -q -zr300 -zs300 -zicx -zl3 "-f$WORK/tree" "$dvi"
done <<CASES
pk_empty|0
pk_preamble_only|20
pk_cut_in_a_glyph|3000
CASES
finish
