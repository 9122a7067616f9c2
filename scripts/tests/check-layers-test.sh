#!/usr/bin/env bash
# The layer check itself: it passes on the repository, passes on a small tree
# whose includes all point down, and fails, naming the file and line, on the
# same tree with one include planted uphill or sideways.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../check-layers.sh"
root=$(cd "$here/../.." && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

failures=0
passes=0
expect() { # description, expected status, command...
    local description=$1 expected=$2
    shift 2
    local status=0
    output=$("$@" 2>&1) || status=$?
    if [[ $status -ne $expected ]]; then
        echo "FAIL: $description: exit $status, expected $expected"
        echo "$output"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
}

expect "the repository" 0 "$check" "$root"

mkdir -p "$tree"/{platform,foundation,model,structure,render,view,handtracking,app}
printf '#pragma once\n' > "$tree/platform/TQLog.h"
printf '#include "platform/TQLog.h"\n' > "$tree/foundation/Vector.h"
printf '#include "foundation/Vector.h"\n#include "model/Atom.h"\n' > "$tree/model/Atom.h"
printf '#include "model/Atom.h"\n#include <QString>\n' > "$tree/structure/Structure.cpp"
printf '#include "structure/Structure.h"\n' > "$tree/render/Engine.cpp"
printf '#include "render/Engine.h"\n' > "$tree/view/GraphView.cpp"
printf '#include "render/Engine.h"\n' > "$tree/handtracking/Gestures.cpp"
printf '#include "view/GraphView.h"\n#include "handtracking/Gestures.h"\n' > "$tree/app/Main.cpp"
expect "a tree whose includes point down" 0 "$check" "$tree"

printf '// a comment line\n#include "structure/Structure.h"\n' > "$tree/model/Bond.cpp"
expect "an include of a higher layer" 1 "$check" "$tree"
[[ $output == *"model/Bond.cpp:2: model (layer 2) includes structure/Structure.h (layer 4)"* ]] ||
    { echo "FAIL: the report does not name the planted include: $output"; failures=$((failures + 1)); }
rm "$tree/model/Bond.cpp"

printf '#include "view/GraphView.h"\n' > "$tree/handtracking/Camera.cpp"
expect "an include between the two side-by-side layers" 1 "$check" "$tree"
rm "$tree/handtracking/Camera.cpp"

printf '#  include   "app/Main.h"\n' > "$tree/platform/Threads.cpp"
expect "an include written with spaces" 1 "$check" "$tree"

echo "layer check: $passes passed, $failures failed"
[[ $failures -eq 0 ]]
