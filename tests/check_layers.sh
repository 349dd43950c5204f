#!/bin/sh
# Fails, naming file and include, when a source file includes a header of a
# layer above its own, or lies in a folder that LAYERS does not list.
# Usage: check_layers.sh SOURCE_DIR
set -eu
cd "$1"
git_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.rc' '*.def'
    else
        find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.rc' -o -name '*.def' \) -print |
            sed 's|^\./||'
    fi
}
git_files | awk -v layers=LAYERS '
    BEGIN {
        n = 0
        while ((getline line < layers) > 0) {
            if (line ~ /^[ \t]*(#|$)/) continue
            ++n
            k = split(line, f, /[ \t]+/)
            for (i = 1; i <= k; ++i) if (f[i] != "") stufe[f[i]] = n
        }
        fehler = 0
    }
    {
        datei = $0
        split(datei, teil, "/")
        if (!(teil[1] in stufe)) {
            if (index(datei, "/") == 0) next   # files at the top of the tree
            printf "%s: folder %s is not in LAYERS\n", datei, teil[1]
            fehler = 1
            next
        }
        eigene = stufe[teil[1]]
        zeile = 0
        while ((getline text < datei) > 0) {
            ++zeile
            if (text !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
            ziel = text
            sub(/^[^"]*"/, "", ziel)
            sub(/".*$/, "", ziel)
            split(ziel, zteil, "/")
            if (!(zteil[1] in stufe) || index(ziel, "/") == 0) continue
            if (stufe[zteil[1]] > eigene) {
                printf "%s:%d: includes %s, but %s lies above %s in LAYERS\n", datei, zeile, ziel, zteil[1], teil[1]
                fehler = 1
            }
        }
        close(datei)
    }
    END { exit fehler }
'
