#!/usr/bin/env bash
# Checks that every #include in the program's folders points down or sideways
# within its own folder, never up the layers:
#
#   platform -> foundation -> model -> display -> structure -> document
#            -> render -> library -> view | handtracking -> app
#
# and within render, from the floor up: engine (context, programs, passes) ->
# scene -> atoms_bonds (the scene managers) -> frame (the per-view scene and
# the renderer's start-up, which put the managers together).
#
# A folder may include its own files and those of any lower layer; view and
# handtracking stand side by side and include neither each other nor anything
# above. A layer may be a sub-folder (render/engine): a file belongs to the
# longest folder of the table that holds it. Tests, tools, benchmarks and
# fuzz targets may include anything.
#
# An include is resolved as the compiler finds it:
#   "X.h"   beside the including file first ("../structure/X.h" from model/
#           is structure/X.h), then from the project root (the include root of
#           every library); one that names no file is read as written, from
#           the including file when it starts with ./ or ../, else from the root.
#   <X.h>   from the project root, and only when it names a project file:
#           <QString>, <epoxy/gl.h> and the like are system headers.
#   "ui_X.h" the header uic makes of resources/interface/X.ui: each header of
#           a widget the form promotes counts as included by the file.
#
# Usage: check-layers.sh [ROOT]   (ROOT defaults to the repository). Prints one
# line per uphill include and exits 1 when there is any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

layers="platform:0 foundation:1 model:2 display:3 structure:4 document:5 render:6 render/engine:6 render/scene:6.2 render/atoms_bonds:6.4 render/frame:6.6 library:7 view:8 handtracking:8 app:9"
folders=()
for entry in $layers; do
    top=${entry%%:*}
    top=${top%%/*}
    [[ -d $top && " ${folders[*]:-} " != *" $top "* ]] && folders+=("$top")
done
[[ ${#folders[@]} -eq 0 ]] && { echo "check-layers: no layered folders under $root" >&2; exit 2; }

files=$(mktemp)
trap 'rm -f "$files"' EXIT
find "${folders[@]}" -type f > "$files"

{ grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "${folders[@]}" || true; } |
awk -v layers="$layers" '
BEGIN {
    n = split(layers, entries, " ")
    for (i = 1; i <= n; ++i) { split(entries[i], pair, ":"); rank[pair[1]] = pair[2] }
    bad = 0
}
# The first input lists the project files an include may name.
FILENAME == ARGV[1] { exists[$0] = 1; next }

# The path with "." and ".." folded away; "" when it climbs out of the root.
function normalize(path,    parts, count, i, stack, depth, result) {
    count = split(path, parts, "/")
    depth = 0
    for (i = 1; i <= count; ++i) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (depth == 0) return ""; --depth; continue }
        stack[++depth] = parts[i]
    }
    result = ""
    for (i = 1; i <= depth; ++i) result = result (i > 1 ? "/" : "") stack[i]
    return result
}

# The longest folder of the table that holds the path, "" for none.
function layerOf(path,    folder) {
    folder = path
    while (sub(/\/[^\/]*$/, "", folder)) if (folder in rank) return folder
    return ""
}

function resolveQuoted(dir, target,    beside, fromRoot) {
    beside = normalize(dir "/" target)
    if (beside in exists) return beside
    fromRoot = normalize(target)
    if (fromRoot in exists) return fromRoot
    return target ~ /^\.\.?\// ? beside : fromRoot
}

function resolveAngled(target,    fromRoot) {
    fromRoot = normalize(target)
    return (fromRoot in exists) ? fromRoot : ""
}

# The headers of the widgets a Designer form promotes: its generated ui_X.h
# includes them into the file that includes it.
function formHeaders(target, headers,    form, text, count, entry) {
    form = target; sub(/^ui_/, "", form); sub(/\.h$/, ".ui", form)
    form = "resources/interface/" form
    count = 0
    while ((getline text < form) > 0)
        while (match(text, /<header[^>]*>[^<]*<\/header>/)) {
            entry = substr(text, RSTART, RLENGTH)
            text = substr(text, RSTART + RLENGTH)
            sub(/^<header[^>]*>/, "", entry); sub(/<\/header>$/, "", entry)
            headers[++count] = entry
        }
    close(form)
    return count
}

function report(file, number, from, written, resolved, via,    to, shown) {
    if (resolved == "") return
    to = layerOf(resolved)
    if (to == "" || to == from || rank[to] < rank[from]) return
    shown = via ((resolved == written) ? written : written " = " resolved)
    printf "%s:%s: %s (layer %s) includes %s (layer %s)\n", file, number, from, rank[from], shown, rank[to]
    bad = 1
}

{
    file = $0; sub(/:.*/, "", file)
    rest = $0; sub(/^[^:]*:/, "", rest)
    number = rest; sub(/:.*/, "", number)
    line = rest; sub(/^[^:]*:/, "", line)
    sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", line)
    dir = file; sub(/\/[^\/]*$/, "", dir)
    from = layerOf(file)
    if (from == "") {
        if (!(file in unranked)) printf "%s: %s has no layer in the table\n", file, dir
        unranked[file] = 1
        bad = 1
        next
    }
    if (substr(line, 1, 1) == "<") {
        target = substr(line, 2); sub(/>.*$/, "", target)
        report(file, number, from, target, resolveAngled(target))
        next
    }
    target = substr(line, 2); sub(/".*$/, "", target)
    resolved = resolveQuoted(dir, target)
    if (!(resolved in exists) && target ~ /^ui_[^\/]+\.h$/) {
        split("", headers)
        count = formHeaders(target, headers)
        for (i = 1; i <= count; ++i)
            report(file, number, from, headers[i], resolveQuoted("", headers[i]), target " > ")
        next
    }
    report(file, number, from, target, resolved)
}
END { exit bad }
' "$files" - || { echo "check-layers: includes point up the layers (see above)" >&2; exit 1; }
