#!/bin/sh
# Prints the house: each folder of LAYERS, floor by floor from the bottom
# up, with the number of its source files (.cpp, .h, .rc, .def) and their
# lines, as git knows them; then the sums without and with tests/,
# bench/ and fuzz/.
# Usage: scripts/rooms.sh [SOURCE_DIR]
set -eu
cd "${1:-$(dirname "$0")/..}"
quellen() {
    git ls-files -- "$1/*.cpp" "$1/*.h" "$1/*.rc" "$1/*.def"
}
printf '%-5s %-10s %6s %7s\n' floor folder files lines
grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' LAYERS | awk '{ for (i = 1; i <= NF; ++i) print NR, $i }' |
    while read -r etage ordner; do
        dateien=$(quellen "$ordner" | wc -l)
        zeilen=$(quellen "$ordner" | xargs -r cat | wc -l)
        printf '%-5d %-10s %6d %7d\n' "$etage" "$ordner" "$dateien" "$zeilen"
    done |
    awk '{ print; alle_d += $3; alle += $4 }
         $2 !~ /^(tests|bench|fuzz)$/ { prog_d += $3; prog += $4 }
         END { printf "%-16s %6d %7d\n%-16s %6d %7d\n", "without tests", prog_d, prog, "all", alle_d, alle }'
