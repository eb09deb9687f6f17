#!/usr/bin/env bash
# Usage: scripts/compare-example-points.sh <beamweaver before> <beamweaver after>
# Renders every examples/*.json with both programs (--points) and fails unless every CSV is
# byte-identical.
set -euo pipefail

before=$1
after=$2
examples_dir=$(dirname "$0")/../examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for job in "$examples_dir"/*.json; do
    name=$(basename "$job" .json)
    "$before" render "$job" --points "$work/$name.before.csv" >/dev/null
    "$after" render "$job" --points "$work/$name.after.csv" >/dev/null
    if cmp -s "$work/$name.before.csv" "$work/$name.after.csv"; then
        echo "same      $name ($(wc -l <"$work/$name.after.csv") rows)"
    else
        echo "DIFFERENT $name"
        status=1
    fi
done
exit $status
