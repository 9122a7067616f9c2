#pragma once

#include "render/atoms_bonds/TQAtomOcclusionBounds.h"
#include "render/atoms_bonds/TQOcclusionCulling.h"

// Opaque sphere impostors. Each step waits for the renderer to finish the
// steps before it; the test pays only where a draw of many small spheres
// hides much of itself in its own order.
struct TQAtomOcclusionKind {
    using Bounds = TQAtomOcclusionBounds;
    static constexpr unsigned kFewestToCull = 500000;
};

using TQAtomOcclusionCulling = TQOcclusionCulling<TQAtomOcclusionKind>;
