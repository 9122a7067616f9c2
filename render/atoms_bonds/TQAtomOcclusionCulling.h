#pragma once

#include "render/atoms_bonds/TQAtomOcclusionBounds.h"
#include "render/atoms_bonds/TQOcclusionCulling.h"

// Opaque sphere impostors. Each step waits for the renderer to finish the
// steps before it, so the test pays only for many spheres: a crystal of 10^6
// atoms drew its spheres faster with it (6.3 x 10^5 drawn), one of 10^5
// slower (8.7 x 10^4 drawn). Leaving out 37% of 10^6 spheres took as long as
// drawing them all.
struct TQAtomOcclusionKind {
    using Bounds = TQAtomOcclusionBounds;
    static constexpr unsigned kFewestToCull = 500000;
    static constexpr double kLeastShareLeftOut = 0.4;
    static constexpr bool kProgramsWriteDepth = true;
};

using TQAtomOcclusionCulling = TQOcclusionCulling<TQAtomOcclusionKind>;
