#!/usr/bin/env bash
# The layer check itself: it passes on the repository, passes on a small tree
# whose includes all point down (in every form an include takes), and fails,
# naming the file and line, on the same tree with one include planted uphill or
# sideways.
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

# Plants FILE with TEXT in the clean tree, expects the check to fail with a
# report holding REPORT, and takes the file away again.
planted() { # description, file, text, report
    local description=$1 file=$2 text=$3 report=$4
    mkdir -p "$(dirname "$tree/$file")"
    printf '%b' "$text" > "$tree/$file"
    expect "$description" 1 "$check" "$tree"
    [[ $output == *"$report"* ]] ||
        { echo "FAIL: $description: the report does not say \"$report\": $output"; failures=$((failures + 1)); }
    rm "$tree/$file"
}

expect "the repository" 0 "$check" "$root"

mkdir -p "$tree"/{platform,foundation,model,structure,render,view,handtracking,app,resources/interface}
printf '#pragma once\n' > "$tree/platform/TQLog.h"
printf '#include "platform/TQLog.h"\n' > "$tree/foundation/Vector.h"
printf '#include "foundation/Vector.h"\n#include "model/Atom.h"\n' > "$tree/model/Atom.h"
printf '#pragma once\n' > "$tree/model/Bond.h"
printf '#pragma once\n' > "$tree/structure/Structure.h"
printf '#include "model/Atom.h"\n#include <QString>\n' > "$tree/structure/Structure.cpp"
# Downward in the other forms: beside the file, relative, angled, and system
# headers whose names are no project file.
printf '#include "Structure.h"\n#include "../model/Atom.h"\n#include <model/Bond.h>\n#include <epoxy/gl.h>\n' \
    > "$tree/structure/Crystal.cpp"
printf '#include "structure/Structure.h"\n' > "$tree/render/Engine.cpp"
printf '#pragma once\n' > "$tree/render/Engine.h"
# Within render: the managers stand on the engine, the per-view scene on both.
mkdir -p "$tree"/render/{engine,scene,atoms_bonds,frame}
printf '#pragma once\n' > "$tree/render/engine/PassContext.h"
printf '#include "render/engine/PassContext.h"\n' > "$tree/render/scene/Cell.h"
printf '#include "render/engine/PassContext.h"\n#include "render/scene/Cell.h"\n' > "$tree/render/atoms_bonds/Atoms.h"
printf '#include "render/atoms_bonds/Atoms.h"\n#include "../scene/Cell.h"\n' > "$tree/render/frame/ViewScene.cpp"
printf '#pragma once\n' > "$tree/render/frame/ViewScene.h"
printf '#include "render/Engine.h"\n' > "$tree/view/GraphView.cpp"
printf '#pragma once\n' > "$tree/view/GraphView.h"
printf '#pragma once\n' > "$tree/app/Window.h"
printf '#include "render/Engine.h"\n' > "$tree/handtracking/Gestures.cpp"
printf '#include "view/GraphView.h"\n#include "handtracking/Gestures.h"\n#include "ui_Main.h"\n' > "$tree/app/Main.cpp"
# A Designer form's promoted widgets are included where its ui_ header is.
printf '<ui>\n <customwidgets>\n  <customwidget>\n   <header>view/GraphView.h</header>\n  </customwidget>\n </customwidgets>\n</ui>\n' \
    > "$tree/resources/interface/Main.ui"
printf '<ui>\n <customwidget><header>app/Window.h</header></customwidget>\n</ui>\n' \
    > "$tree/resources/interface/Panel.ui"
expect "a tree whose includes point down" 0 "$check" "$tree"

planted "an include of a higher layer" model/Bond.cpp '// a comment line\n#include "structure/Structure.h"\n' \
    "model/Bond.cpp:2: model (layer 2) includes structure/Structure.h (layer 4)"
planted "an angled include of a higher layer" model/Bond.cpp '#include <QString>\n#include <structure/Structure.h>\n' \
    "model/Bond.cpp:2: model (layer 2) includes structure/Structure.h (layer 4)"
planted "a relative include of a higher layer" model/Bond.cpp '#include "../structure/Structure.h"\n' \
    "model/Bond.cpp:1: model (layer 2) includes ../structure/Structure.h = structure/Structure.h (layer 4)"
planted "a relative include of a higher layer from a sub-folder" model/cards/Card.h \
    '#include "../../structure/Structure.h"\n' "model/cards/Card.h:1: model (layer 2) includes"
planted "an include between the two side-by-side layers" handtracking/Camera.cpp '#include "view/GraphView.h"\n' \
    "handtracking/Camera.cpp:1: handtracking (layer 8) includes view/GraphView.h (layer 8)"
planted "a form promoting a widget of a higher layer" view/Panel.cpp '#include "ui_Panel.h"\n' \
    "view/Panel.cpp:1: view (layer 8) includes ui_Panel.h > app/Window.h (layer 9)"
planted "the engine including a manager" render/engine/Frame.cpp '#include "render/atoms_bonds/Atoms.h"\n' \
    "render/engine/Frame.cpp:1: render/engine (layer 6) includes render/atoms_bonds/Atoms.h (layer 6.4)"
planted "the engine including a manager, relatively" render/engine/Frame.cpp '#include "../scene/Cell.h"\n' \
    "render/engine/Frame.cpp:1: render/engine (layer 6) includes ../scene/Cell.h = render/scene/Cell.h (layer 6.2)"
planted "a manager including the per-view scene" render/scene/Grid.cpp '#include <render/frame/ViewScene.h>\n' \
    "render/scene/Grid.cpp:1: render/scene (layer 6.2) includes render/frame/ViewScene.h"
planted "an include written with spaces" platform/Threads.cpp '#  include   "app/Main.h"\n' \
    "platform/Threads.cpp:1: platform (layer 0) includes app/Main.h"

echo "layer check: $passes passed, $failures failed"
[[ $failures -eq 0 ]]
