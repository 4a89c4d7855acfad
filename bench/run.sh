#!/usr/bin/env bash
# Runs every benchmark, shows what each says, and ends with one table: a
# line per figure (name, measured, reference, ratio, goal, met or not).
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

echo
echo "== Benchmarks"
{
  printf 'figure\tmeasured\treference\tratio\tgoal\tmet\n'
  cat "$rows"
} | awk -F'\t' '
  { for (i = 1; i <= NF; ++i) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } n = NR }
  END {
    for (r = 1; r <= n; ++r) {
      line = ""
      for (i = 1; i <= 6; ++i) line = line sprintf("%-" w[i] "s", cell[r, i]) (i < 6 ? " | " : "")
      print line
      if (r == 1) { line = ""; for (i = 1; i <= 6; ++i) { d = sprintf("%" w[i] "s", ""); gsub(/ /, "-", d); line = line d (i < 6 ? "-+-" : "") } print line }
    }
  }'
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
