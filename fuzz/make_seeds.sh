#!/bin/bash
# Makes the seed corpora of the fuzz targets: the fixtures named in
# corpus.txt, the font libraries it describes and the hand-made seeds,
# each target in a folder of its own.
# Fixtures over 16 KB stay out: long inputs slow every mutation down.
#   make_seeds.sh FUZZ_SOURCE_DIR FIXTURE_DIR OUTPUT_DIR
set -eu
src=$1
fixtures=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
for name in $(sed -n 's/^FUZZ_TARGET(\([A-Za-z0-9_]*\)).*/\1/p' "$src/targets.def"); do
    mkdir -p "$out/$name"
    if [ -d "$src/seeds/$name" ]; then
        cp "$src/seeds/$name"/* "$out/$name"/ 2>/dev/null || true
    fi
done
writer=$src/../tests/integration/flib_write.py
while read -r name kind what; do
    case "$name" in ''|'#'*) continue ;; esac
    [ -d "$out/$name" ] || continue
    case "$kind" in
    seeds)
        for f in "$fixtures"/$what; do
            [ -f "$f" ] && [ "$(wc -c < "$f")" -le 16384 ] && cp "$f" "$out/$name/"
        done ;;
    library)
        # <file> <dpi>:<name>=<PK file> ...: written only when every font is there
        set -- $what
        lib=$1
        shift
        args=()
        for e in "$@"; do
            [ -f "$fixtures/${e#*=}" ] || continue 2
            args+=("${e%%=*}=$fixtures/${e#*=}")
        done
        python3 "$writer" "$out/$name/$lib" "${args[@]}" ;;
    esac
done < "$src/corpus.txt"
