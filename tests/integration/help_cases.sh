#!/bin/bash
# bwrender --help offers what this build does: every feature the usage
# names works, every one it leaves out is refused. The environment names
# BWRENDER, FIXTURES and WORK, and RUN (the command that runs a Win32
# build under Wine; empty for the native one).
. "$(dirname "$0")/lib.sh"
need_fixtures
fresh_work
DVI=$FIXTURES/dvi
T=$(tree_options emtex)
RUN=${RUN:-}
help=$(cd "$WORK" && $RUN "$BWRENDER" --help 2>/dev/null) || fail "--help: exit status $?"
[[ "$help" == *"usage: bwrender"* ]] || fail "--help prints no usage: $help"

# what the usage names when it offers it | arguments that use it
while IFS='|' read -r wort args; do
    [ -z "$wort" ] && continue
    eval "set -- $args"
    rm -rf "$WORK/out" && mkdir -p "$WORK/out"
    (cd "$WORK/out" && $RUN "$BWRENDER" "$@" >out.txt 2>err.txt)
    rc=$?
    if [[ "$help" == *"$wort"* ]]; then
        if [ $rc -eq 0 ]; then echo "ok: $wort offered and works"
        else fail "$wort: offered by --help, refused with status $rc: $(head -c 300 "$WORK/out/err.txt")"; fi
    elif [ $rc -eq 2 ]; then
        echo "ok: $wort not offered and refused: $(head -c 200 "$WORK/out/err.txt")"
    else
        fail "$wort: not offered by --help, but status $rc"
    fi
done <<CASES
.pbm|--pages 1 --out p%d.pbm -- $T $DVI/plain_fonts.dvi
.png|--pages 1 --out p%d.png -- $T $DVI/plain_fonts.dvi
--zoom|--zoom 2 --pages 1 --out p%d.pbm -- $T $DVI/plain_fonts.dvi
--jobs|--jobs 2 --pages 1-2 --out p%d.pbm -- $T $DVI/plain_fonts.dvi
--stats|--stats --pages 1 -- $T $DVI/plain_fonts.dvi
--work|--work --pages 1 -- $T $DVI/plain_fonts.dvi
--links|--links -- $T $DVI/links_bookmark.dvi
--outline|--outline -- $T $DVI/links_bookmark.dvi
--retry-fonts|--retry-fonts --pages 1 -- $T $DVI/plain_fonts.dvi
CASES
finish
