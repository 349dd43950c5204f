#!/bin/bash
# bwrender's messages reach standard error in UTF-8 whatever the 8-bit
# character set its texts are kept in (the Win32 build keeps them in
# Windows-1252): a box text with an umlaut comes out as its UTF-8 bytes.
# The environment names BWRENDER, FIXTURES and WORK, and RUN (the command
# that runs a Win32 build under Wine; empty for the native one).
. "$(dirname "$0")/lib.sh"
need_fixtures
fresh_work
RUN=${RUN:-}
(cd "$WORK" && $RUN "$BWRENDER" -q none.dvi >out.txt 2>err.txt)
# "ö" as UTF-8 is C3 B6; in Windows-1252 it would be the byte F6.
erwartet=$'bwrender: none.dvi: Kann Datei nicht \xc3\xb6ffnen! (Falscher Pfad?)'
if grep -qxF -- "$erwartet" <(tr -d '\r' <"$WORK/err.txt"); then
    echo "ok: the box text in UTF-8"
else
    fail "no line \"$erwartet\" on standard error: $(od -c "$WORK/err.txt" | head -5)"
fi
finish
