#!/bin/bash
# What a document can make of its figures, probed as an attacker would:
# a figure name that Ghostscript would open as a pipe, figures that read,
# delete and write in the temporary folder, one that allocates without
# end, one that floods its output, FIFOs named as figures and images, and
# a parameter file beside the document that names programs relative to
# the current folder. Nothing runs, nothing outside is read, written or
# deleted, the bounds hold, and each case says so in its message.
. "$(dirname "$0")/lib.sh"
need_fixtures
command -v gs >/dev/null || { echo "no gs"; exit $SKIP; }
fresh_work
T=$(tree_options emtex)
ink() {  # pbm -> ink pixels
    "$INK_COMPARE" "$1" "$1" 0 | sed -n 's/.* ink=\([0-9]*\) .*/\1/p'
}
# A 72 x 72 bp figure that fills its box, drawing with the given text first.
eps() {  # file postscript
    printf '%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 72 72\n%s\n' "$2" > "$1"
}

# 1. Files named as Ghostscript names a pipe, in the document's folder,
# where the document is rendered (the usual way). The second would reach
# the script from any folder (HOME is the document's). Ghostscript gets
# their full paths, which it refuses to read (it takes no path with
# "%pipe%" in it): the script is never run, the boxes are drawn as frames.
mkdir -p doc
cat > doc/run.sh <<EOF
touch "$WORK/doc/gelaufen"
EOF
eps "doc/%pipe%sh run.sh" "0 0 72 72 rectfill"
eps "doc/%pipe%cd;sh run.sh" "0 0 72 72 rectfill"
cat > doc/pipe.tex <<'TEX'
\def\figur#1{\line{\vbox to 1in{\vfil\hbox{\special{#1}}}\hfil}}
{\catcode`\%=12 \figur{PSfile="%pipe%sh run.sh" llx=0 lly=0 urx=10 ury=10}
\figur{PSfile="%pipe%cd;sh run.sh" llx=0 lly=0 urx=10 ury=10}}
\nopagenumbers\bye
TEX
(cd doc && tex -interaction=batchmode pipe.tex >/dev/null) || fail "tex failed on pipe.tex"
(cd doc && HOME=$WORK/doc "$BWRENDER" --verbose --out pipe%d.pbm -- $T pipe.dvi 2>pipe.log)
rc=$?
[ -e doc/gelaufen ] && fail "%pipe%: the script ran"
[ $rc -eq 3 ] || fail "%pipe%: exit status $rc: $(cat doc/pipe.log)"
for name in "%pipe%sh run.sh" "%pipe%cd;sh run.sh"; do
    grep -qF "Lese PostScript-Datei: $name, 42 x 42 Punkte" doc/pipe.log || fail "$name: $(cat doc/pipe.log)"
    grep -qF "Ghostscript kann PostScript-Datei nicht lesen: $name" doc/pipe.log || fail "$name: $(cat doc/pipe.log)"
done
n=$(ink doc/pipe1.pbm)
[ "$n" = $((2 * (4 * 42 - 4))) ] || fail "%pipe%: $n ink pixels, not two frames of 42 x 42"
echo "%pipe%: nothing ran, the frames drawn"

# 2. The temporary folder: a folder the test watches is TMPDIR; figures
# try to read and delete a file there, to drop a script and to write 1 GB
# into a temporary file of Ghostscript's own.
W=$WORK/tmp
mkdir -p "$W" temp
echo "geheim" > "$W/geheim.txt"
eps temp/leser.eps "{ ($W/geheim.txt) (r) file pop 0 0 72 72 rectfill } stopped pop"
eps temp/loescher.eps "{ ($W/geheim.txt) deletefile } stopped pop
{ ($W/neu.sh) (w) file dup (touch x) writestring closefile } stopped pop"
eps temp/gross.eps "{ (bw) (w) .tempfile exch pop /f exch def /s 1048576 string def
1024 { f s writestring } repeat f closefile } stopped pop 0 0 72 72 rectfill"
cat > temp/temp.tex <<'TEX'
\special{PSfile="leser.eps" llx=0 lly=0 urx=72 ury=72}
\special{PSfile="loescher.eps" llx=0 lly=0 urx=72 ury=72}
\nopagenumbers\bye
TEX
cat > temp/gross.tex <<'TEX'
\special{PSfile="gross.eps" llx=0 lly=0 urx=72 ury=72}
\nopagenumbers\bye
TEX
for d in temp gross; do
    (cd temp && tex -interaction=batchmode $d.tex >/dev/null) || fail "tex failed on $d.tex"
    (cd temp && TMPDIR=$W "$BWRENDER" --verbose --out $d%d.pbm -- $T $d.dvi 2>$d.log)
done
[ "$(cat "$W/geheim.txt" 2>/dev/null)" = geheim ] || fail "temp folder: the file there was deleted or changed"
[ "$(ls -A "$W")" = geheim.txt ] || fail "temp folder: left behind: $(ls -A "$W")"
for f in leser loescher; do
    grep -q "Lese PostScript-Datei: $f.eps" temp/temp.log || fail "temp folder: $f.eps not rendered: $(cat temp/temp.log)"
done
grep -q 'Ghostscript' temp/temp.log && fail "temp folder: a figure failed: $(cat temp/temp.log)"
n=$(ink temp/temp1.pbm)
[ "$n" = 0 ] || fail "temp folder: the file there was read ($n ink pixels)"
# Ended at the bound of the files Ghostscript may write.
grep -q 'Ghostscript kann PostScript-Datei nicht lesen: gross.eps' temp/gross.log ||
    fail "temp folder: 1 GB written: $(cat temp/gross.log)"
echo "temp folder: nothing read, deleted or left there"

# 3. Memory: a figure that asks for 2 GB ends at the bound; the most
# memory a Ghostscript run held, as the engine counts it, is below it.
eps hungrig.eps "/a [ 0 1 200 { pop 10000000 string } for ] def 0 0 72 72 rectfill"
eps flut.eps "0 0 72 72 rectfill 200 { systemdict /showpage get exec } repeat"
cat > grenzen.tex <<'TEX'
\special{PSfile="hungrig.eps" llx=0 lly=0 urx=72 ury=72}
\special{PSfile="flut.eps" llx=0 lly=0 urx=72 ury=72}
\nopagenumbers\bye
TEX
tex -interaction=batchmode grenzen.tex >/dev/null || fail "tex failed on grenzen.tex"
"$BWRENDER" --work -- $T grenzen.dvi >grenzen.out 2>grenzen.log
grep -q 'Ghostscript kann PostScript-Datei nicht lesen: hungrig.eps' grenzen.log || fail "memory: $(cat grenzen.log)"
spitze=$(sed -n 's/.* ghostscript_peak_bytes=\([0-9]*\).*/\1/p' grenzen.out)
[ -n "$spitze" ] && [ "$spitze" -gt 0 ] && [ "$spitze" -le $((512 << 20)) ] ||
    fail "memory: Ghostscript held ${spitze:-?} bytes"
# 200 pages of output where one is asked for: the run ends at the buffer.
grep -q 'Ghostscript kann PostScript-Datei nicht lesen: flut.eps' grenzen.log || fail "output flood: $(cat grenzen.log)"
echo "memory: Ghostscript held at most $((spitze >> 20)) MB; the flood of pages ended"

# 4. FIFOs named as a figure with a box, as one without (its box is read
# from the file) and as images: refused at once, nothing waits for a
# writer (the bound of the timeout is only there to end a hang).
mkdir -p fifo
for f in fifo.eps ohne.eps bild.pcx bild.img; do mkfifo "fifo/$f"; done
cat > fifo/fifo.tex <<'TEX'
\special{PSfile="fifo.eps" llx=0 lly=0 urx=72 ury=72}
\special{psfile=ohne.eps}
\special{em:graph bild.pcx}
\special{imgfile=bild}
\nopagenumbers\bye
TEX
(cd fifo && tex -interaction=batchmode fifo.tex >/dev/null) || fail "tex failed on fifo.tex"
(cd fifo && timeout 60 "$BWRENDER" -- $T fifo.dvi 2>fifo.log)
rc=$?
[ $rc -eq 124 ] && fail "FIFO: bwrender waits"
for z in 'Fehler beim Öffnen von PostScript-Datei: fifo.eps' 'Fehler beim Öffnen von PostScript-Datei: ohne.eps' \
         'Fehler beim Öffnen von Bitmapdatei: .*bild.pcx' 'Fehler beim Öffnen von Bitmapdatei: .*bild.img'; do
    grep -q "$z" fifo/fifo.log || fail "FIFO: no line \"$z\": $(cat fifo/fifo.log)"
done
echo "FIFOs: refused, exit status $rc"

# 5. A parameter file in the current folder that names programs relative
# to it: Ghostscript, the font maker and the editor. None runs; one
# message; the figure is drawn by the Ghostscript of the search path and
# the missing font (cmfib8) is not made.
mkdir -p cnf
cp "$FIXTURES/dvi/kreis.eps" cnf/
cat > cnf/evil.sh <<EOF
#!/bin/sh
touch "$WORK/cnf/gelaufen"
EOF
chmod +x cnf/evil.sh
printf '#H ./evil.sh\n#K ./evil.sh %%n\n#E ./evil.sh %%f\n' > cnf/dvi.cnf
cat > cnf/cnf.tex <<'TEX'
\font\fehlt=cmfib8 \fehlt A
\special{PSfile="kreis.eps" llx=20 lly=30 urx=164 ury=102}
\nopagenumbers\bye
TEX
(cd cnf && tex -interaction=batchmode cnf.tex >/dev/null) || fail "tex failed on cnf.tex"
(cd cnf && "$BWRENDER" --verbose --out cnf%d.pbm -- $T cnf.dvi 2>cnf.log)
[ -e cnf/gelaufen ] && fail "parameter file: a program relative to the current folder ran"
n=$(grep -c 'Programm mit relativem Pfad in Parameterdatei übergangen!' cnf/cnf.log)
[ "$n" = 1 ] || fail "parameter file: $n messages, not one: $(cat cnf/cnf.log)"
grep -q 'Lese PostScript-Datei: kreis.eps' cnf/cnf.log || fail "parameter file: the figure: $(cat cnf/cnf.log)"
grep -q 'Erzeuge Zeichensatz' cnf/cnf.log && fail "parameter file: the font maker line was taken"
echo "parameter file: nothing ran, one message"
finish
