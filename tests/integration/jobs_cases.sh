#!/bin/bash
# bwrender --jobs N against one job: the same files with the same bytes,
# the same messages in the same order, the same exit status and the same
# page count in the figures line (the times are sums and differ).
. "$(dirname "$0")/lib.sh"
need_fixtures
fresh_work
exec 2>jobs.log
DVI=$FIXTURES/dvi
T=$(tree_options emtex)
head -c 300000 "$DVI/long.dvi" > long_cut.dvi
# A tree with cmr10 alone, and one without fonts: the later fonts are
# replaced, or cannot be, on pages that different workers draw.
mkdir -p nur_cmr10/cx/300dpi leer/cx/300dpi
cp "$FIXTURES/trees/emtex/cx/300dpi/cmr10.pk" nur_cmr10/cx/300dpi/

# run DIR JOBS ARGS...: files, standard error, figures and status in DIR
run() {
    local dir=$1 jobs=$2
    shift 2
    rm -rf "$dir" && mkdir "$dir"
    (cd "$dir" && "$BWRENDER" --jobs "$jobs" --stats "$@" >out.txt 2>err.txt; echo "status $?" >>out.txt)
    sed -i 's/_ms=[0-9]*/_ms=N/g' "$dir/out.txt"
}

# name | jobs | arguments (after --jobs N --stats), each with the
# protocol's lines (--verbose) and with the reports alone
while IFS='|' read -r name jobs args; do
    [ -z "$name" ] && continue
    for art in --verbose --quiet; do
        eval "set -- ${art/--quiet/} $args"
        run one 1 "$@"
        run many "$jobs" "$@"
        if ! diff -r one many >diff.txt; then
            fail "$name ($art): --jobs $jobs differs from one job: $(head -c 600 diff.txt)"
        elif [ "$(ls one | wc -l)" -lt 2 ]; then
            fail "$name ($art): nothing was run"
        else
            echo "ok: $name ($art, $(ls one | wc -l) files)"
        fi
    done
done <<CASES
pages of a long document|3|--pages 1-12,40 --out p%d.png -- $T $DVI/long.dvi
fonts first used on later pages|3|--out p%d.pbm -- $T $DVI/late_fonts.dvi
pages out of order and repeated|2|--pages 3,2,2-3,1 --out p%02d.png -- $T $DVI/plain_fonts.dvi
page beyond the end|2|--pages 2-5 --out p%d.pbm -- $T $DVI/plain_fonts.dvi
several documents|4|--out %s-%d.png -- $T $DVI/plain_fonts.dvi $DVI/magnified.dvi $DVI/latex_article.dvi
a file that is not there among others|2|--out %s-%d.pbm -- $T $WORK/none.dvi $DVI/magnified.dvi
grey images of zoom step 3|2|--zoom 3 --pages 1-3 --out g%d.png -- $T $DVI/plain_fonts.dvi
render only|3|-- $T $DVI/latex_article.dvi
virtual fonts|2|--out %s-%d.png -- $T $DVI/vf_own.dvi $DVI/vf_ae.dvi
more workers than pages|16|--out p%d.pbm -- $T $DVI/magnified.dvi
one per core|0|--pages 995-1006 --out p%d.png -- $T $DVI/pages1200.dvi
a cut file|3|--out p%d.png -- $T $WORK/long_cut.dvi
fonts replaced on later pages|3|--out p%d.pbm -- -q -zr300 -zs300 -zicx -zl3 -f$WORK/nur_cmr10 $DVI/late_fonts.dvi
no font to replace them|3|--out p%d.pbm -- -zr300 -zs300 -zicx -zl3 -f$WORK/leer $DVI/late_fonts.dvi
fonts not found, characters missing|3|--out p%d.pbm -- -q -zr300 -zs300 -zicx -zl1 -f$FIXTURES/trees/emtex $DVI/plain_fonts.dvi
wide page among others|3|--out p%d.pbm -- $T $DVI/wide_page.dvi
width exceeded on pages of two workers|2|--out p%d.pbm -- $T $DVI/breite_seiten.dvi
CASES

# Each page alone gives the file that the whole run gives: a page does not
# keep the grid that an earlier page grew to.
run all 1 --verbose --out p%d.pbm -- $T "$DVI/wide_page.dvi"
grep -q 'Ränder überschritten' all/err.txt || fail "wide page: no page outgrew the grid"
for nr in 1 2 3; do
    run alone 1 --pages $nr --out p%d.pbm -- $T "$DVI/wide_page.dvi"
    cmp -s all/p$nr.pbm alone/p$nr.pbm || fail "wide page: page $nr alone differs from the whole run's"
done
[ "$(head -c 20 all/p1.pbm | sed -n 2p)" = "$(head -c 20 all/p3.pbm | sed -n 2p)" ] ||
    fail "wide page: pages 1 and 3 differ in size"
echo "ok: each page of the wide page document alone as in the whole run"
finish
