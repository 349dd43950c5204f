#!/bin/bash
# The fonts of today's documents without any set-up: PostScript fonts made
# with ps2pk while gsftopk fails (as it does on installations without its
# Ghostscript driver file), the pages as the reference renderer draws them
# with the same PK files; the ae document making only the fonts its pages
# draw; a run in a read-only folder leaving nothing there and writing no
# missing-font file.
HIER=$(cd "$(dirname "$0")" && pwd)
. "$HIER/lib.sh"
need_fixtures
for t in kpsewhich mktexpk ps2pk dvipng latex vftovp python3; do
    command -v $t >/dev/null || { echo "no $t"; exit $SKIP; }
done
fresh_work
mkdir -p bin
printf '#!/bin/sh\necho "gsftopk: Cannot find PS driver file render.ps." >&2\nexit 1\n' > bin/gsftopk
chmod +x bin/gsftopk
export PATH=$WORK/bin:$PATH
made() { sed -n 's/^Erzeuge Zeichensatz \([^ ]*\) .*/\1/p' "$1" | sort -u | tr '\n' ' '; }

# PostScript fonts at 300 dpi into a scratch TEXMFVAR.
export TEXMFVAR=$WORK/var-ps
mkdir -p ps "$TEXMFVAR"
cp "$HIER/tex/postscript.tex" ps/
(cd ps && latex -interaction=batchmode postscript.tex >/dev/null) || fail "latex failed on postscript.tex"
cd ps
for run in first second; do
    "$BWRENDER" --out "$run%d.png" -- -zr300 -zs300 postscript.dvi 2>"$run.err"
    rc=$?
    [ $rc -eq 0 ] || fail "$run run: exit status $rc: $(grep -v '^Lade\|^Lese\|^Erzeuge\|Seite' "$run.err" | head -n 5)"
done
for f in ptmr8r ptmri8r ptmb8r phvr8r pcrr8r eufm10; do
    case " $(made first.err) " in *" $f "*) ;; *) fail "$f was not made: $(made first.err)" ;; esac
done
ls "$TEXMFVAR"/fonts/pk/modeless/adobe/times/ptmr8r.300pk >/dev/null 2>&1 || fail "no ptmr8r.300pk under the TEXMFVAR's modeless tree"
[ -z "$(made second.err)" ] || fail "the second run made fonts again: $(made second.err)"
cmp -s first1.png second1.png || fail "the two runs differ"
# The same set-up kept in a parameter file whose device is "cx", as in the
# sample file: the fonts under modeless/ serve that mode too.
"$BWRENDER" --save-config tds.cnf -- -zr300 -zs300 postscript.dvi 2>/dev/null
grep -q '^#A [^,]*,[^,]*,,' tds.cnf || fail "the saved device is not empty: $(grep '^#A' tds.cnf)"
sed -i 's/^#A \([^,]*\),\([^,]*\),,/#A \1,\2,cx,/' tds.cnf
"$BWRENDER" --config tds.cnf --out "cx%d.png" -- -zr300 -zs300 postscript.dvi 2>cx.err || fail "device cx: exit status $?"
[ -z "$(made cx.err)" ] || fail "device cx: fonts made again: $(made cx.err)"
cmp -s first1.png cx1.png || fail "device cx: the page differs"
MKTEXPK=0 dvipng --freetype0 -Q 1 -D 300 -T 8.5in,11in -O 1in,1in -q* -o "ref%d.png" postscript.dvi >/dev/null 2>&1
zeile=$("$INK_COMPARE" first1.png ref1.png 5 diff1.png) || fail "the page differs from the reference: $zeile"
echo "PostScript fonts: $(made first.err| wc -w) fonts made; $zeile"
cd ..

# The ae document: its cold first run makes exactly the fonts that its
# pages draw (dvitype's selections, resolved through the VF packets).
export TEXMFVAR=$WORK/var-ae
mkdir -p ae "$TEXMFVAR"
erwartet="cmb10 cmcsc10 cmmi10 cmr10 cmr12 cmr7 cmr8 cmr9 cmsl10 cmti10 "
orakel=$(python3 "$HIER/used_fonts.py" "$FIXTURES/listings/vf_ae.dvitype" | tr '\n' ' ')
[ "$orakel" = "$erwartet" ] || fail "the pages draw other fonts than listed here: $orakel"
(cd ae && "$BWRENDER" --out p%d.pbm "$FIXTURES/dvi/vf_ae.dvi" 2>../ae.err) || fail "ae: exit status $?"
[ "$(made ae.err)" = "$erwartet" ] || fail "ae: made $(made ae.err), not $erwartet"
echo "ae: made only $(made ae.err)"

# A read-only current folder and a font METAFONT fails on: nothing is left
# there, no missing-font file is asked for.
export TEXMFVAR=$WORK/var-ro
mkdir -p ro "$TEXMFVAR" out
printf '\\font\\a=ecbx0500 \\a Klein und fett. \\font\\b=cmr10 \\b Text.\\bye\n' > fail.tex
tex -interaction=batchmode fail.tex >/dev/null 2>&1
chmod 555 ro
vorher=$(ls -A ro)
mkdir -p tmp
(cd ro && TMPDIR=$WORK/tmp "$BWRENDER" --out "$WORK/out/p%d.pbm" "$WORK/fail.dvi" 2>"$WORK/ro.err")
rc=$?
chmod 755 ro
[ $rc -eq 3 ] || fail "read-only folder: exit status $rc, expected 3"
grep -q 'Erzeuge Zeichensatz ecbx0500' ro.err || fail "read-only folder: the failing font was not tried"
grep -q 'font ecbx0500 at 101 dpi not found' ro.err || fail "read-only folder: the failing font is not reported"
grep -q 'Missingdatei' ro.err && fail "read-only folder: $(grep Missingdatei ro.err)"
[ "$(ls -A ro)" = "$vorher" ] || fail "read-only folder: left behind: $(ls -A ro)"
[ -z "$(ls -A tmp)" ] || fail "the font maker's scratch folder is left: $(ls -A tmp)"
echo "ok: read-only folder"

# The font METAFONT fails on is recorded in TEXMFVAR: a warm run starts no
# maker and writes the same page as the cold one; after ls-R changed, and
# with --retry-fonts, it is tried again. mktexpk stays the real one, behind
# a stand-in that logs its calls.
export TEXMFVAR=$WORK/var-rec
mkdir -p "$TEXMFVAR" rec/bin
echo "#!/bin/sh
echo \"\$*\" >> $WORK/rec/calls
exec $(command -v mktexpk) \"\$@\"" > rec/bin/mktexpk
chmod +x rec/bin/mktexpk
aufrufe() { [ -e rec/calls ] && grep -v -- --version rec/calls | sed 's/.* //' | sort | tr '\n' ' '; rm -f rec/calls; }
# rec NAME [OPTION]: a run writing NAME1.pbm; the fonts the maker was
# called for in $calls (not its probe with --version).
rec() {
    (cd rec && PATH=$WORK/rec/bin:$PATH "$BWRENDER" ${2:-} --out "$1%d.pbm" "$WORK/fail.dvi" 2>"$1.err")
    calls=$(aufrufe)
}
rec cold
[ "$calls" = "cmr10 ecbx0500 " ] || fail "cold run: calls of the maker: $calls"
grep -q '^ecbx0500 101 cx [0-9]* mktexpk ' "$TEXMFVAR/bw-nicht-erzeugt.txt" ||
    fail "no record of ecbx0500: $(cat "$TEXMFVAR/bw-nicht-erzeugt.txt" 2>&1)"
rec warm
[ -z "$calls" ] || fail "warm run: the maker was started for $calls"
cmp -s rec/cold1.pbm rec/warm1.pbm || fail "the cold and the warm run's pages differ"
mktexlsr "$TEXMFVAR" >/dev/null 2>&1
rec lsr
[ "$calls" = "ecbx0500 " ] || fail "after mktexlsr: calls of the maker: $calls"
rec again
[ -z "$calls" ] || fail "after mktexlsr, the second run started the maker for $calls"
rec retry --retry-fonts
[ "$calls" = "ecbx0500 " ] || fail "--retry-fonts: calls of the maker: $calls"
cmp -s rec/cold1.pbm rec/again1.pbm || fail "the pages differ after ls-R changed"
echo "ok: the failed font recorded"
finish
