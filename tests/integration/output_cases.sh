#!/bin/bash
# The files bwrender writes: names from the pattern, formats, sizes of the
# zoom steps, the figures line. Every run's exit status is checked; the
# pages are compared with the reference renderer, not only with each other.
# A check whose tool is missing fails, and says which tool.
. "$(dirname "$0")/lib.sh"
need_fixtures
fresh_work
exec 2>bwrender.log  # the protocol of every run; the checks report on stdout
DVI=$FIXTURES/dvi
T=$(tree_options emtex)

# Runs bwrender; a case name first. A non-zero exit status is a failure.
render() {
    local name=$1 rc
    shift
    "$BWRENDER" "$@"
    rc=$?
    [ $rc -eq 0 ] || fail "$name: exit status $rc"
    return $rc
}

expect_files() {  # case name, files...
    local name=$1 f
    shift
    for f in "$@"; do
        [ -s "$f" ] || { fail "$name: $f not written"; return; }
    done
    echo "ok: $name"
}

render "three pages" --out 'page%03d.pbm' -- $T "$DVI/plain_fonts.dvi"
expect_files "number with width" page001.pbm page002.pbm page003.pbm
[ "$(head -c 2 page001.pbm)" = P4 ] || fail "PBM header: $(head -c 2 page001.pbm)"
read -r W H < <("$INK_COMPARE" --size page001.pbm)
# The pages written are the document's pages, as the reference renderer draws them.
if command -v dvipng >/dev/null; then
    reference_pages "$DVI/plain_fonts.dvi" ref
    for nr in 1 2 3; do
        out=$("$INK_COMPARE" "page00$nr.pbm" "ref/ref$nr.png" 5) || fail "page $nr differs from dvipng: $out"
    done
    echo "ok: pages like dvipng's"
else
    fail "dvipng is missing: the pages cannot be checked (package dvipng)"
fi

render "two files" --out '%s-%d.pbm' -- $T "$DVI/plain_fonts.dvi" "$DVI/magnified.dvi"
expect_files "base name per file" plain_fonts-1.pbm plain_fonts-3.pbm magnified-1.pbm magnified-2.pbm
[ -e magnified-3.pbm ] && fail "two files: a page too many"
cmp -s plain_fonts-3.pbm page003.pbm || fail "two files: plain_fonts-3.pbm is not page 3"
cmp -s magnified-1.pbm page001.pbm && fail "two files: magnified-1.pbm is page 1 of the other file"

render "percent sign" --pages 2 --out 'p%%%d.pbm' -- $T "$DVI/plain_fonts.dvi"
expect_files "percent sign" 'p%2.pbm'
cmp -s 'p%2.pbm' page002.pbm || fail "percent sign: p%2.pbm is not page 2"

# PNG at zoom step 1 holds the page bitmap itself, pixel for pixel.
render "zoom 1 PNG" --pages 1 --out 'z1-%d.png' -- $T "$DVI/plain_fonts.dvi"
out=$("$GREY_REFERENCE" page001.pbm z1-1.png 1) || fail "zoom 1 PNG is not the PBM: $out"

# Grey images of the smaller steps: name | options | width | height
while IFS='|' read -r name opts w h; do
    rm -f g-1.png
    eval "render \"$name\" --pages 1 --out g-%d.png $opts $T \"$DVI/plain_fonts.dvi\""
    size=$("$INK_COMPARE" --size g-1.png 2>/dev/null)
    if [ "$size" != "$w $h" ]; then fail "$name: size '$size', expected '$w $h'"; else echo "ok: $name"; fi
done <<CASES
zoom 2|--zoom 2 --|$((W / 2))|$((H / 2 * 2 / 2))
zoom 3|--zoom 3 --|$((W / 3))|$((H / 2 * 2 / 3))
zoom 4|--zoom 4 --|$((W / 4))|$((H / 4 * 4 / 4))
zoom 5|--zoom 5 --|$((W / 5))|$((H / 4 * 4 / 5))
zoom 8|--zoom 8 --|$((W / 8))|$((H / 4 * 4 / 8))
zoom from the command|-- -za2|$((W / 2))|$((H / 2 * 2 / 2))
zoom option before the command's|--zoom 4 -- -za2|$((W / 4))|$((H / 4 * 4 / 4))
CASES

# The figures line, with and without files, and nothing written without --out.
mkdir -p leer && cd leer
out=$(render "stats" --stats -- $T "$DVI/plain_fonts.dvi")
[[ "$out" =~ ^stats:\ pages=3\ render_ms=[0-9]+\ write_ms=[0-9]+$ ]] || fail "stats line: '$out'"
[ -z "$(ls)" ] || fail "render only wrote files: $(ls)"
out=$(render "stats with files" --stats --pages 2-3 --out 's%d.png' -- $T "$DVI/plain_fonts.dvi")
[[ "$out" =~ ^stats:\ pages=2\ render_ms=[0-9]+\ write_ms=[0-9]+$ ]] || fail "stats line with files: '$out'"
cd ..

# Memory stays at about one page whatever the document's length: each page
# bitmap (about 1 MB here) is released once written. Figures in KB; freed
# blocks go back at once also in a sanitizer build.
# "exit status, peak KB" of one run.
peak() { ASAN_OPTIONS=quarantine_size_mb=0 /usr/bin/time -f '%x %M' "$BWRENDER" "$@" 2>&1 >/dev/null | tail -n 1; }
if [ -x /usr/bin/time ]; then
    read -r rc1 one < <(peak --pages 1 --out 'm%d.pbm' -- $T "$DVI/long.dvi")
    read -r rc2 all < <(peak --out 'm%d.pbm' -- $T "$DVI/long.dvi")
    [ "$rc1" = 0 ] && [ "$rc2" = 0 ] || fail "memory runs: exit status $rc1, $rc2"
    echo "peak memory: one page ${one} KB, every page ${all} KB"
    if [[ "$one" =~ ^[0-9]+$ && "$all" =~ ^[0-9]+$ ]]; then
        [ $((all - one)) -lt 16000 ] || fail "memory grows with the pages: ${one} KB for one, ${all} KB for all"
    else
        fail "peak memory not measured: '$one', '$all'"
    fi
    rm -f m*.pbm
else
    fail "/usr/bin/time is missing: memory per page not measured (package time)"
fi
finish
