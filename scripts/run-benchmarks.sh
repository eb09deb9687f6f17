#!/usr/bin/env bash
# Usage: scripts/run-benchmarks.sh <bin dir> [benchmark options...]
# Runs every bench_* executable in the directory with the given options (for example
# --benchmark_repetitions=5 --benchmark_report_aggregates_only=true); fails if any of them fails.
set -euo pipefail

bin_dir=$1
shift
shopt -s nullglob
benchmarks=("$bin_dir"/bench_*)

if [ ${#benchmarks[@]} -eq 0 ]; then
    echo "run-benchmarks: no benchmarks in $bin_dir"
    exit 0
fi

for benchmark in "${benchmarks[@]}"; do
    echo "== $(basename "$benchmark")"
    "$benchmark" "$@"
done
