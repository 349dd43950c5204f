#!/usr/bin/env bash
# Runs the fuzz targets named (every one of fuzz/targets.def when none is
# named) for SECONDS (default 60), all at once, each over its seeds, its
# kept inputs and the corpus of earlier
# runs, and prints executions, coverage and findings per target. A finding
# is kept under build/fuzz/run/<target>/findings/; exit status 1 then.
#   scripts/fuzz.sh [SECONDS [TARGET...]]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
shift $(($# > 0 ? 1 : 0))
root=$PWD
build=$root/build/fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j6 >/dev/null

names=$(sed -n 's/^FUZZ_TARGET(\([A-Za-z0-9_]*\)).*/\1/p' fuzz/targets.def)
if [ $# -gt 0 ]; then
    for name in "$@"; do
        grep -qx "$name" <<< "$names" || { echo "no fuzz target $name in fuzz/targets.def" >&2; exit 2; }
    done
    names="$*"
fi

timeout_of() {  # target -> seconds one input may take, from fuzz/corpus.txt (default 10)
    awk -v n="$1" '$1 == n && $2 == "timeout" { t = $3 } END { print (t ? t : 10) }' fuzz/corpus.txt
}

dict_of() {  # target -> its dictionary from fuzz/corpus.txt, if any
    awk -v n="$1" '$1 == n && $2 == "dict" { print $3; exit }' fuzz/corpus.txt
}

timeout_of() {  # target -> its seconds per input from fuzz/corpus.txt, default 10
    awk -v n="$1" '$1 == n && $2 == "timeout" { t = $3 } END { print t ? t : 10 }' fuzz/corpus.txt
}

for name in $names; do
    run=$build/run/$name
    rm -rf "$run/findings" "$run/work"
    mkdir -p "$run/corpus" "$run/findings" "$run/work"
    args=(-max_total_time="$secs" -timeout="$(timeout_of "$name")" -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix="$run/findings/")
    dict=$(dict_of "$name")
    [ -n "$dict" ] && args+=(-dict="$root/fuzz/dict/$dict")
    dirs=("$run/corpus" "$build/fuzz/seeds/$name")
    [ -d "fuzz/regress/$name" ] && dirs+=("$root/fuzz/regress/$name")
    # In a folder of its own: file names in the input stay among its files.
    (cd "$run/work" && exec "$build/fuzz/fuzz_$name" "${args[@]}" "${dirs[@]}" >"$run/log" 2>&1) &
done
wait || true

printf '%-10s %14s %8s %8s %s\n' target executions cov ft findings
total=0
found=0
for name in $names; do
    run=$build/run/$name
    execs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$run/log" | tail -n 1)
    line=$(grep -E '^#[0-9]+.*cov: ' "$run/log" | tail -n 1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$line")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$line")
    n=$(find "$run/findings" -type f | wc -l)
    printf '%-10s %14s %8s %8s %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$n"
    for f in "$run/findings"/*; do [ -f "$f" ] && echo "    $f (see $run/log)"; done
    total=$((total + ${execs:-0}))
    found=$((found + n))
done
echo "executions in all: $total, findings: $found"
[ "$found" -eq 0 ]
