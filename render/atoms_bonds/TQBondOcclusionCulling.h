#pragma once

#include "render/atoms_bonds/TQBondOcclusionBounds.h"
#include "render/atoms_bonds/TQOcclusionCulling.h"

// Opaque solid bonds drawn from their records as built. Each step waits for
// the renderer to finish the steps before it, so the test costs more than it
// saves below some hundreds of thousands of bonds drawn as view-facing strips
// or ray-cast quads (a crystal of 10^5 atoms and 2.9 x 10^5 bonds drew slower
// with it, one of 10^6 atoms and 3 x 10^6 bonds faster; ray-cast balls on
// sticks, 3 x 10^5 bonds: 0.48 s a frame whole, 0.60 s culled; 3 x 10^6:
// 2.5 s whole, 1.7 s culled). Bonds drawn as prefabs (on 3.2, fewer than a
// crowd, and exports) cost many more vertices each, and the test pays from
// fewer (balls on sticks, 3 x 10^5 bonds: 1.4 s a frame drawn whole, 0.9 s
// culled; 3 x 10^4: 0.17 s whole, 0.36 s culled).
struct TQBondOcclusionKind {
    using Bounds = TQBondOcclusionBounds;
    static constexpr unsigned kFewestToCull = 1000000;
    static constexpr unsigned kFewestPrefabsToCull = 100000;
    // The test of 3 x 10^6 ray-cast bonds costs about a third of drawing
    // them all; it is given up only well below that.
    static constexpr double kLeastShareLeftOut = 0.25;
    static constexpr bool kProgramsWriteDepth = false;
};

using TQBondOcclusionCulling = TQOcclusionCulling<TQBondOcclusionKind>;
