#!/bin/bash
# bwrender.exe --jobs N under Wine against one job: the same PBM files
# with the same bytes, the same messages in the same order, the same exit
# status and page count. The environment names BWRENDER (the exe), RUN (the
# command that runs it under Wine), FIXTURES and WORK.
. "$(dirname "$0")/lib.sh"
need_fixtures
fresh_work
DVI=$FIXTURES/dvi
T=$(tree_options emtex)

# run DIR JOBS ARGS...: files, standard error, figures and status in DIR
run() {
    local dir=$1 jobs=$2
    shift 2
    rm -rf "$dir" && mkdir -p "$dir/a b"
    (cd "$dir" && $RUN "$BWRENDER" --jobs "$jobs" --stats "$@" >out.txt 2>err.txt; echo "status $?" >>out.txt)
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
        elif [ "$(ls "one/a b" | wc -l)" -lt 2 ]; then
            fail "$name ($art): no pages written"
        else
            echo "ok: $name ($art, $(ls "one/a b" | wc -l) files, $(tail -1 one/out.txt))"
        fi
    done
done <<CASES
pages of a long document|3|--pages 1-12,40 --out "a b/p%d.pbm" -- $T $DVI/long.dvi
pages out of order and repeated, fonts first used later|2|--pages 3,2,2-3,1 --out "a b/p%02d.pbm" -- $T $DVI/late_fonts.dvi
several documents, one missing, pages beyond the end|3|--pages 1-6 --out "a b/%s-%d.pbm" -- $T $DVI/late_fonts.dvi $WORK/none.dvi $DVI/plain_fonts.dvi
fonts not found|3|--out "a b/p%d.pbm" -- -q -zr300 -zs300 -zicx -zl1 -f$FIXTURES/trees/emtex $DVI/plain_fonts.dvi
CASES
finish
