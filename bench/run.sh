#!/usr/bin/env bash
# Runs every benchmark, shows what each says, and ends with two tables from
# the one run: every figure (name, measured, reference, ratio, goal, met or
# not), then the goals of the numbered figures 1 to 6 alone.
set -euo pipefail
build=${1:-build}
order=(bench_cycle bench_pass bench_startup bench_scan bench_day bench_traffic bench_trend
  bench_serials bench_soak bench_watch)
export QT_QPA_PLATFORM=offscreen
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR="$scratch"
rows="$scratch/rows"
: >"$rows"
failed=()
for name in "${order[@]}"; do
  b="$build/bench/$name.d/$name"
  if [ ! -x "$b" ]; then
    failed+=("$name (not built)")
    continue
  fi
  echo "== $name"
  start=$SECONDS
  if ! "$b" >"$scratch/out" 2>"$scratch/err"; then failed+=("$name"); fi
  grep -v '^@row' "$scratch/out" || true
  grep -v -e 'does not support' -e '^QStandardPaths' "$scratch/err" >&2 || true
  grep '^@row' "$scratch/out" | cut -f2- >>"$rows" || true
  echo "   ($((SECONDS - start)) s)"
done

table() {
  awk -F'\t' '
    { for (i = 1; i <= NF; ++i) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } n = NR }
    END {
      for (r = 1; r <= n; ++r) {
        line = ""
        for (i = 1; i <= 6; ++i) line = line sprintf("%-" w[i] "s", cell[r, i]) (i < 6 ? " | " : "")
        print line
        if (r == 1) { line = ""; for (i = 1; i <= 6; ++i) { d = sprintf("%" w[i] "s", ""); gsub(/ /, "-", d); line = line d (i < 6 ? "-+-" : "") } print line }
      }
    }'
}
header=$(printf 'figure\tmeasured\treference\tratio\tgoal\tmet')
echo
echo "== Benchmarks"
{ echo "$header"; cat "$rows"; } | table
echo
echo "== Goals"
# In the goals' order, 1 to 6, each in the order it was measured.
{ echo "$header"; awk -F'\t' '$1 ~ /^[1-6] / && $5 != "-"' "$rows" | sort -s -t "$(printf '\t')" -k1,1n; } | table
echo "(make bench: $SECONDS s)"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
