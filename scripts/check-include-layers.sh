#!/usr/bin/env bash
# Checks the include graph of src/: a folder includes only itself and the folders below it, in the order the
# build lists them (lowest first). Usage: check-include-layers.sh <source root> <folder>...
set -euo pipefail
root=$1
shift
declare -A rank
index=0
for folder in "$@"; do
    rank[$folder]=$index
    index=$((index + 1))
done
status=0
for folder in "$@"; do
    [ -d "$root/src/$folder" ] || continue
    while IFS=: read -r file included; do
        target=${included%%/*}
        if [ -n "${rank[$target]+set}" ] && [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
            echo "${file#"$root"/}: $folder includes $included, which stands above it" >&2
            status=1
        fi
    done < <(grep -rHoE '^#include "[a-z_]+/[^"]+"' "$root/src/$folder" | sed -E 's/:#include "/:/; s/"$//')
done
exit $status
