#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for FUZZ_SECONDS each (default 60),
# as many at a time as there are cores, then prints each one's executions.
# Usage: fuzz/run.sh BUILD_DIR [TARGET...]
# New inputs go to BUILD_DIR/corpus/<target>/ (the seeds in fuzz/corpus/ stay
# as checked in); a crash leaves its input in BUILD_DIR/artifacts/<target>/
# and makes the run fail.
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR [TARGET...]}
shift
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
list=$build/fuzz-targets.txt
[ -f "$list" ] || { echo "no $list: build the fuzz targets first" >&2; exit 1; }

names=()
while IFS=$'\t' read -r name _; do
    [ -n "$name" ] || continue
    if [ $# -eq 0 ] || printf '%s\n' "$@" | grep -qx "$name"; then names+=("$name"); fi
done <"$list"
[ ${#names[@]} -gt 0 ] || { echo "no such fuzz target: $*" >&2; exit 1; }

run_one() {
    local name=$1 exe
    exe=$(awk -F'\t' -v n="$name" '$1 == n { print $2 }' "$list")
    mkdir -p "$build/corpus/$name" "$build/artifacts/$name" "$build/logs" "$seeds/$name"
    # Undefined behaviour already aborts (the build does not recover from
    # it); the options keep the reports readable.
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$exe" "$build/corpus/$name" "$seeds/$name" \
        -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name/" >"$build/logs/$name.log" 2>&1
}
export -f run_one
export build seeds list seconds

echo "fuzzing ${#names[@]} targets for ${seconds} s each, $jobs at a time"
failed=0
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' || failed=1

for name in "${names[@]}"; do
    log=$build/logs/$name.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if grep -qE '^(==[0-9]+==ERROR|SUMMARY: )|does not hold|runtime error' "$log"; then
        failed=1
        echo "$name: FAILED after ${runs:-?} executions; input kept in $build/artifacts/$name/"
        grep -E 'does not hold|runtime error|ERROR|SUMMARY' "$log" | head -n 5
    else
        echo "$name: ${runs:-?} executions, no crash"
    fi
done
exit $failed
