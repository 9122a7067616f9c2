#!/usr/bin/env bash
# Checks that every #include in the program's folders points down or sideways
# within its own folder, never up the layers:
#
#   platform -> foundation -> model -> display -> structure -> document
#            -> render -> library -> view | handtracking -> app
#
# A folder may include its own files and those of any lower layer; view and
# handtracking stand side by side and include neither each other nor anything
# above. Tests, tools, benchmarks and fuzz targets may include anything.
#
# Usage: check-layers.sh [ROOT]   (ROOT defaults to the repository). Prints one
# line per uphill include and exits 1 when there is any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

layers="platform:0 foundation:1 model:2 display:3 structure:4 document:5 render:6 library:7 view:8 handtracking:8 app:9"
folders=()
for entry in $layers; do
    [[ -d ${entry%%:*} ]] && folders+=("${entry%%:*}")
done
[[ ${#folders[@]} -eq 0 ]] && { echo "check-layers: no layered folders under $root" >&2; exit 2; }

grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "${folders[@]}" |
awk -v layers="$layers" '
BEGIN {
    n = split(layers, entries, " ")
    for (i = 1; i <= n; ++i) { split(entries[i], pair, ":"); rank[pair[1]] = pair[2] }
    bad = 0
}
{
    file = $0; sub(/:.*/, "", file)
    line = $0; sub(/^[^:]*:[^:]*:/, "", line)
    target = line; sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
    from = file; sub(/\/.*/, "", from)
    to = target; sub(/\/.*/, "", to)
    if (!(to in rank) || to == from) next
    if (rank[to] > rank[from] || (rank[to] == rank[from])) {
        split($0, position, ":")
        printf "%s:%s: %s (layer %s) includes %s (layer %s)\n", file, position[2], from, rank[from], target, rank[to]
        bad = 1
    }
}
END { exit bad }
' || { echo "check-layers: includes point up the layers (see above)" >&2; exit 1; }
