#!/bin/sh
# Prints the house: each folder of LAYERS, floor by floor from the bottom
# up, with the number of its source files (.cpp, .h, .rc, .def) and their
# lines, as git knows them; then the sums without and with tests/,
# bench/ and fuzz/.
# Usage: scripts/rooms.sh [SOURCE_DIR]
set -eu
cd "${1:-$(dirname "$0")/..}"
git ls-files -- '*.cpp' '*.h' '*.rc' '*.def' | xargs wc -l | awk -v layers=LAYERS '
    BEGIN {
        stock = 0
        while ((getline line < layers) > 0) {
            if (line ~ /^[ \t]*(#|$)/) continue
            ++stock
            k = split(line, f, /[ \t]+/)
            for (i = 1; i <= k; ++i) if (f[i] != "") { n++; ordner[n] = f[i]; etage[f[i]] = stock }
        }
    }
    $2 != "total" {
        split($2, teil, "/")
        if (!(teil[1] in etage)) next
        zeilen[teil[1]] += $1
        dateien[teil[1]]++
    }
    END {
        printf "%-5s %-10s %6s %7s\n", "floor", "folder", "files", "lines"
        for (i = 1; i <= n; ++i) {
            o = ordner[i]
            printf "%-5d %-10s %6d %7d\n", etage[o], o, dateien[o], zeilen[o]
            alle += zeilen[o]; alle_d += dateien[o]
            if (o != "tests" && o != "bench" && o != "fuzz") { prog += zeilen[o]; prog_d += dateien[o] }
        }
        printf "%-16s %6d %7d\n", "without tests", prog_d, prog
        printf "%-16s %6d %7d\n", "all", alle_d, alle
    }
'
