#pragma once

#include "render/atoms_bonds/TQBondOcclusionBounds.h"
#include "render/atoms_bonds/TQOcclusionCulling.h"

// Opaque solid bonds drawn from their records as built. Each step waits for
// the renderer to finish the steps before it, so the test costs more than it
// saves below some hundreds of thousands of bonds (a crystal of 10^5 atoms
// and 2.9 x 10^5 bonds drew slower with it, one of 10^6 atoms and 3 x 10^6
// bonds faster).
struct TQBondOcclusionKind {
    using Bounds = TQBondOcclusionBounds;
    static constexpr unsigned kFewestToCull = 1000000;
    static constexpr bool kProgramsWriteDepth = false;
};

using TQBondOcclusionCulling = TQOcclusionCulling<TQBondOcclusionKind>;
