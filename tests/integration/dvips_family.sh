#!/bin/bash
# The specials of the dvips family on documents that LaTeX writes today:
# colour against the reference renderer, EPS figures against dvips and
# Ghostscript, the paper size against the paper's own measure, and no
# unknown-special line for the PostScript specials passed over.
. "$(dirname "$0")/lib.sh"
need_fixtures
command -v dvipng >/dev/null || { echo "no dvipng"; exit $SKIP; }
command -v gs >/dev/null || { echo "no gs"; exit $SKIP; }
command -v dvips >/dev/null || { echo "no dvips"; exit $SKIP; }
fresh_work
T=$(tree_options emtex)
D=$FIXTURES/dvi

# Every page of a document against the reference renderer on paper $2.
gegen_dvipng() {  # name paper
    "$BWRENDER" --out "$1-%d.png" -- $T "$D/$1.dvi" 2>"$1.log" || fail "$1: exit status $?"
    PKFONTS=$FIXTURES/pk: VFFONTS=$FIXTURES/vf: MKTEXPK=0 TEXMFVAR=$FIXTURES/texmf-var \
        dvipng --freetype0 -Q 1 -D 300 -T "$2" -O 1in,1in -q* -o "$1-ref%d.png" "$D/$1.dvi" >/dev/null
    for ref in "$1"-ref*.png; do
        nr=${ref#$1-ref}
        nr=${nr%.png}
        zeile=$("$INK_COMPARE" "$1-$nr.png" "$ref" 5) || fail "$1 page $nr: $zeile"
        echo "$1 page $nr: $zeile"
    done
}
gegen_dvipng farben 8.5in,11in
gegen_dvipng hyperlinks 8.5in,11in
gegen_dvipng a4quer 297mm,210mm

# Figures: the page as dvips writes it, rendered by Ghostscript, is the
# reference (the reference renderer places scaled figures otherwise).
"$BWRENDER" --out 'figuren-%d.png' -- $T "$D/figuren.dvi" 2>figuren.log || fail "figuren: exit status $?"
(cd "$D" && TEXMFVAR=$FIXTURES/texmf-var PKFONTS=$FIXTURES/pk: MKTEXPK=0 dvips -q -D 300 -o "$WORK/figuren.ps" figuren.dvi) ||
    fail "dvips failed"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pngmono -r300 -g2550x3300 -sOutputFile=figuren-ref1.png figuren.ps
zeile=$("$INK_COMPARE" figuren-1.png figuren-ref1.png 20) || fail "figures: $zeile"
echo "figures: $zeile"
[ "$(grep -c 'Lese PostScript-Datei: kreis.eps, ' figuren.log)" = 4 ] || fail "not one Ghostscript run per size: $(cat figuren.log)"
# The same messages with two workers as with one.
"$BWRENDER" --jobs 2 -- $T "$D/figuren.dvi" 2>figuren-jobs.log || fail "figuren --jobs 2: exit status $?"
"$BWRENDER" -- $T "$D/figuren.dvi" 2>figuren-ein.log
cmp -s figuren-ein.log figuren-jobs.log || fail "--jobs 2 reports otherwise: $(diff figuren-ein.log figuren-jobs.log)"

# No line per special for the families passed over.
for name in farben hyperlinks a4quer a4hoch figuren latex_article; do
    "$BWRENDER" -- $T "$D/$name.dvi" 2>"$name-nur.log" || fail "$name: exit status $?"
    grep -E 'unbekanntes Special|Zu langes Special' "$name-nur.log" && fail "$name: a special logged one by one"
    grep -c 'PostScript-Specials übergangen' "$name-nur.log" >/dev/null || fail "$name: no count of the specials passed over"
done

# Fourteen more kinds of document as LaTeX writes them today, typeset
# here: classes and packages that write specials for dvips.
arten=(
    "report|hyperref|"
    "book|xcolor hyperref|\\hypersetup{colorlinks}"
    "letter||"
    "scrartcl||"
    "scrreprt|hyperref|"
    "scrbook|xcolor|"
    "scrlttr2||"
    "amsart|hyperref|"
    "article|fancyhdr a5paper:geometry|\\pagestyle{fancy}"
    "article|listings booktabs longtable|"
    "article|graphicx color hyperref|"
    "article|url hyperref xspace|\\hypersetup{pdfusetitle}"
    "article|xcolor|\\pagecolor{yellow}"
    "article|dvipsnames:xcolor hyperref|\\color{NavyBlue}\\hypersetup{colorlinks,linkcolor=Goldenrod}"
)
mkdir -p arten
n=0
for art in "${arten[@]}"; do
    IFS='|' read -r klasse pakete anfang <<< "$art"
    n=$((n + 1))
    {
        echo "\\documentclass{$klasse}"
        for p in $pakete; do  # OPTIONS:PACKAGE or PACKAGE
            case $p in *:*) echo "\\usepackage[${p%%:*}]{${p#*:}}" ;; *) echo "\\usepackage{$p}" ;; esac
        done
        echo "\\begin{document}$anfang"
        case $klasse in
            letter | scrlttr2) echo "\\begin{letter}{An}\\opening{Hallo,}Text.\\closing{Gruss}\\end{letter}" ;;
            *) echo "\\section{Eins}\\label{a} Text, siehe~\\ref{a}.\\newpage\\section{Zwei} Mehr Text." ;;
        esac
        echo "\\end{document}"
    } > "arten/art$n.tex"
    (cd arten && latex -interaction=batchmode "art$n.tex" >/dev/null && latex -interaction=batchmode "art$n.tex" >/dev/null) ||
        { fail "latex failed on the kind $art"; continue; }
    "$BWRENDER" -- $T "arten/art$n.dvi" 2>"arten/art$n.log"
    grep -E 'unbekanntes Special|Zu langes Special' "arten/art$n.log" && fail "kind $art: a special logged one by one"
done
echo "$n more kinds of document typeset and rendered"

# xcolor's \nopagecolor (dvips.def writes background "newpath clip, a
# PostScript text in place of a colour) leaves the paper white, after a
# black page colour as without one; dvips and Ghostscript draw the pages
# (a rule of ink on each, whose ink outweighs the text's one-pixel
# differences).
cat > seitenfarbe.tex <<'TEX'
\documentclass{article}\usepackage{xcolor}\pagestyle{empty}
\begin{document}
\nopagecolor Weisses Papier ohne Seitenfarbe.\par\rule{3in}{1in}\newpage
\pagecolor{black}\nopagecolor Weisses Papier nach schwarzem.\par\rule{3in}{1in}\newpage
\pagecolor{black}\color{white}Weisse Schrift auf schwarzem Papier.
\end{document}
TEX
latex -interaction=batchmode seitenfarbe.tex >/dev/null || fail "latex failed on seitenfarbe.tex"
"$BWRENDER" --out 'seitenfarbe-%d.png' -- $T seitenfarbe.dvi 2>seitenfarbe.log || fail "seitenfarbe: exit status $?"
TEXMFVAR=$FIXTURES/texmf-var PKFONTS=$FIXTURES/pk: MKTEXPK=0 dvips -q -D 300 -o seitenfarbe.ps seitenfarbe.dvi ||
    fail "dvips failed on seitenfarbe.dvi"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pngmono -r300 -g2550x3300 -sOutputFile=seitenfarbe-ref%d.png seitenfarbe.ps
for nr in 1 2 3; do
    zeile=$("$INK_COMPARE" "seitenfarbe-$nr.png" "seitenfarbe-ref$nr.png" 20) || fail "\\nopagecolor, page $nr: $zeile"
    echo "\\nopagecolor, page $nr: $zeile"
done
grep -q 'unbekannte Farbe' seitenfarbe.log && fail "\\nopagecolor taken for a colour: $(grep 'unbekannte Farbe' seitenfarbe.log)"

# Page sizes: the paper in pixels, from its measure in mm or in, at 101
# and 300 dpi; the bitmap's width is a whole number of 16-pixel words.
groesse_pruefen() {  # name dpi width height
    "$BWRENDER" --out "$1-$2-%d.pbm" -- -q -zr$2 -zs$2 -zicx -zl3 -f"$FIXTURES/trees/emtex" "$D/$1.dvi" 2>/dev/null
    read -r w h < <("$INK_COMPARE" --size "$1-$2-1.pbm")
    if [ "$w" -lt "$3" ] || [ "$w" -gt $(($3 + 15)) ] || [ "$h" -lt $(($4 - 1)) ] || [ "$h" -gt $(($4 + 1)) ]; then
        fail "$1 at $2 dpi: $w x $h, the paper is $3 x $4"
    fi
    echo "$1 at $2 dpi: $w x $h for paper $3 x $4"
}
# The paper of a document as its last papersize special names it (read by
# dvitype), in pixels at dpi, rounded: "WIDTH HEIGHT".
papier() {  # name dpi
    dvitype "$D/$1.dvi" | grep -o "xxx 'papersize=[^']*'" | tail -n 1 |
        sed "s/^xxx 'papersize=//; s/'\$//; s/,/ /" |
        awk -v dpi="$2" 'function px(t,  z) {
                             z = t + 0
                             if (t ~ /in$/) return int(z * dpi + 0.5)
                             if (t ~ /mm$/) return int(z / 25.4 * dpi + 0.5)
                             if (t ~ /cm$/) return int(z / 2.54 * dpi + 0.5)
                             if (t ~ /bp$/) return int(z / 72 * dpi + 0.5)
                             return int(z / 72.27 * dpi + 0.5)
                         }
                         { print px($1), px($2) }'
}
for dpi in 101 300; do
    a4_kurz=$((210 * dpi * 10 / 254))
    a4_lang=$((297 * dpi * 10 / 254))
    groesse_pruefen a4quer $dpi $a4_lang $a4_kurz
    # geometry's A4 and a later papersize for letter: the last one wins
    for name in a4hoch farben; do
        read -r pw ph < <(papier $name $dpi)
        [ -n "$ph" ] || { fail "$name: dvitype shows no papersize special"; continue; }
        groesse_pruefen $name $dpi "$pw" "$ph"
    done
done
# A size the user fixed wins over the paper.
"$BWRENDER" --out fest%d.pbm -- $T -zw5in "$D/a4quer.dvi" 2>/dev/null
read -r w h < <("$INK_COMPARE" --size fest1.pbm)
[ "$w" -ge 1500 ] && [ "$w" -le 1515 ] || fail "-zw5in: width $w"

# Without Ghostscript, with a figure that fails and one that never ends:
# the box as a thin frame, one line why per file, exit status 3.
cp "$D"/*.eps .
cat > schlecht.tex <<'TEX'
\def\figur#1{\line{\vbox to 1in{\vfil\hbox{\special{#1}}}\hfil}}
\figur{PSfile="schleife.eps" llx=0 lly=0 urx=144 ury=72 rwi=1440}
\figur{PSfile="schleife.eps" llx=0 lly=0 urx=144 ury=72 rwi=1440}
\figur{PSfile="schleife.eps" llx=0 lly=0 urx=144 ury=72 rwi=720}
\figur{PSfile="fehler.eps" llx=0 lly=0 urx=72 ury=72 rwi=720}
\figur{PSfile="kreis.eps" llx=20 lly=30 urx=164 ury=102 rwi=1440}
\figur{PSfile="fehlt.eps" llx=0 lly=0 urx=72 ury=72 rwi=720}
\nopagenumbers\bye
TEX
tex -interaction=batchmode schlecht.tex >/dev/null || fail "tex failed on schlecht.tex"
# The frame of each box as a rule written afresh: the ink on the box's
# four edges, counted in the page bitmap.
rahmen_zaehlen() {  # pbm -> ink pixels
    "$INK_COMPARE" "$1" "$1" 0 | sed -n 's/.* ink=\([0-9]*\) .*/\1/p'
}
mkdir -p ohne
ln -sf "$(command -v tex)" ohne/tex
PATH=$WORK/ohne "$BWRENDER" --out ohne%d.pbm -- $T schlecht.dvi 2>ohne.log
rc=$?
[ $rc -eq 3 ] || fail "without Ghostscript: exit status $rc, not 3"
[ "$(grep -c 'Ghostscript nicht gefunden' ohne.log)" = 3 ] || fail "without Ghostscript, not one line per file: $(cat ohne.log)"
grep -q 'Fehler beim Öffnen von PostScript-Datei: fehlt.eps' ohne.log || fail "a missing figure file is not reported"
# Frames of 600 x 300 (three), 300 x 150 and 300 x 300 pixels (two),
# one pixel wide.
erwartet=$((3 * (2 * (600 + 300) - 4) + 2 * (300 + 150) - 4 + 2 * (2 * (300 + 300) - 4)))
tinte=$(rahmen_zaehlen ohne1.pbm)
[ "$tinte" = "$erwartet" ] || fail "frames without Ghostscript: $tinte ink pixels, $erwartet expected"
"$BWRENDER" --out mit%d.pbm -- $T schlecht.dvi 2>mit.log
rc=$?
[ $rc -eq 3 ] || fail "with failing figures: exit status $rc, not 3"
[ "$(grep -c 'Ghostscript antwortet nicht, abgebrochen: schleife.eps' mit.log)" = 1 ] || fail "the endless figure: $(cat mit.log)"
# Once out of time, a figure is not started again, at no size.
[ "$(grep -c 'Lese PostScript-Datei: schleife.eps' mit.log)" = 1 ] || fail "the endless figure started again: $(cat mit.log)"
grep -q 'Ghostscript kann PostScript-Datei nicht lesen: fehler.eps' mit.log || fail "the PostScript error: $(cat mit.log)"
# A box far larger than any page, and a file without a box (epsf takes
# it from the file): a message each, the frame where there is a box.
cat > grenzen.tex <<'TEX'
\special{PSfile="kreis.eps" llx=0 lly=0 urx=20000 ury=20000 rwi=200000}
\special{psfile=ohnebox.eps}
\special{psfile=kreis.eps}
\nopagenumbers\bye
TEX
tex -interaction=batchmode grenzen.tex >/dev/null || fail "tex failed on grenzen.tex"
"$BWRENDER" -- $T grenzen.dvi 2>grenzen.log
rc=$?
[ $rc -eq 3 ] || fail "huge and boxless figures: exit status $rc, not 3"
grep -q 'PostScript-Figur zu groß, nur Rahmen: kreis.eps' grenzen.log || fail "the huge box: $(cat grenzen.log)"
grep -q 'Keine BoundingBox in PostScript-Datei: ohnebox.eps' grenzen.log || fail "the boxless figure: $(cat grenzen.log)"
grep -q 'Lese PostScript-Datei: kreis.eps, 600 x 300 Punkte' grenzen.log || fail "epsf without keys takes the file's box: $(cat grenzen.log)"
echo "frames: $tinte ink pixels; $(grep -c Ghostscript mit.log) lines about Ghostscript"
finish
