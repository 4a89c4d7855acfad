#!/usr/bin/env bash
# Runs every benchmark and prints its figures.
set -euo pipefail
build=${1:-build}
for b in "$build"/bench/*.d/bench_*; do
  echo "== $(basename "$b")"
  "$b"
done
