#!/bin/bash
# Documents rendered from font libraries made here from the fixture PK
# files are the same bitmaps as from the emTeX size directories. The
# libraries hold the fonts in two files of one search path (several sizes
# each), beside a library of version 3 and one whose fonts are named in
# capitals, both with wrong data that must never be used. With DIRECT_TEX
# nothing but libraries and virtual fonts can be found.
. "$(dirname "$0")/lib.sh"
need_fixtures
command -v python3 >/dev/null || { echo "no python3"; exit $SKIP; }
fresh_work
W=$(dirname "$0")/flib_write.py
lib=$WORK/lib/cx
mkdir -p "$lib"
cp "$FIXTURES"/trees/emtex/cx/*.vf "$lib"/
# Fonts a* to m* in the first library, the rest in the second.
eins=() zwei=() falsch=()
for pk in "$FIXTURES"/pk/*pk; do
    b=$(basename "$pk")
    name=${b%%.*}
    dpi=${b#*.}
    dpi=${dpi%pk}
    case $name in [a-m]*) eins+=("$dpi:$name=$pk") ;; *) zwei+=("$dpi:$name=$pk") ;; esac
    falsch+=("$dpi:$(echo "$name" | tr a-z A-Z)=$FIXTURES/pk/cmr10.300pk")
done
python3 "$W" "$lib/eins.fli" "${eins[@]}" || fail "writing eins.fli"
python3 "$W" "$lib/zwei.fli" "${zwei[@]}" || fail "writing zwei.fli"
python3 "$W" "$lib/gross.fli" "${falsch[@]}" || fail "writing gross.fli"
# Version 3: every font, all with the data of cmr10.
alle=()
for a in "${eins[@]}" "${zwei[@]}"; do alle+=("${a%%=*}=$FIXTURES/pk/cmr10.300pk"); done
python3 "$W" "$lib/version3.fli" --version 3 "${alle[@]}" || fail "writing version3.fli"

for doc in plain_fonts magnified vf_own vf_ae; do
    dvi=$FIXTURES/dvi/$doc.dvi
    mkdir -p dirs libs
    "$BWRENDER" --out "dirs/$doc-%d.pbm" -- $(tree_options emtex) "$dvi" 2>dirs.log ||
        fail "$doc from size directories: exit status $?"
    "$BWRENDER" --out "libs/$doc-%d.pbm" -- -q -zr300 -zs300 -zicx -zl4 -f"$WORK/lib" "$dvi" 2>libs.log ||
        fail "$doc from libraries: exit status $?"
    grep -F -e 'Keinen Ersatzzeichensatz gefunden!' -e 'Falsches Format' libs.log && fail "$doc: fonts not found in the libraries"
    n=0
    for f in dirs/$doc-*.pbm; do
        [ -e "$f" ] || break
        cmp -s "$f" "libs/$(basename "$f")" || fail "$doc: $(basename "$f") differs between directories and libraries"
        n=$((n + 1))
    done
    [ $n -gt 0 ] || fail "$doc: no pages rendered"
    [ $(ls libs/$doc-*.pbm | wc -l) -eq $n ] || fail "$doc: other pages from the libraries"
    echo "$doc: $n pages alike"
done
# Without the two good libraries nothing is found: neither the capitals
# nor the library of version 3 stand in for them.
mkdir -p "$WORK/schlecht/cx"
cp "$lib/gross.fli" "$lib/version3.fli" "$WORK/schlecht/cx/"
"$BWRENDER" --out "schlecht-%d.pbm" -- -q -zr300 -zs300 -zicx -zl4 -f"$WORK/schlecht" "$FIXTURES/dvi/plain_fonts.dvi" 2>schlecht.log
grep -qF 'Keinen Ersatzzeichensatz gefunden!' schlecht.log || fail "a font was taken from a library of version 3 or by another case: $(head -5 schlecht.log)"
finish
