#pragma once

#include "foundation/ValueRecords.h"

// One atom taken into a molecular surface: where it is (fractional and
// orthogonal, in Angstrom with the structure's orientation applied) and the
// radius used for it in Angstrom.
struct SurfaceAtom {
    VectorRec fractionalPosition;
    VectorRec orthogonalPosition;
    double radius = 0.0;
};
