#pragma once

#include "foundation/ValueRecords.h"

#include <array>

// Where an atom vector's arrow starts, how long it is and how the unit arrow
// (shaft along +y) is turned onto its direction: the geometry of one vector
// record, worked out without a context.
struct TQAtomVectorPlacement {
    // Start point in stored (fractional) coordinates.
    std::array<float, 3> position{};
    // Four groups of four floats: the rows of the rotation by the angle between
    // +y and the direction, about their cross product. Read as matrix columns
    // they give the inverse rotation, which turns +y onto the direction.
    std::array<float, 16> rotation{};
    float length = 0.0f;
    float styleFactor = 0.0f;

    // Vector style 1 is centred on its atom: it starts half-way back along the
    // vector, is half as long and gets the long head.
    static constexpr int kCentredStyle = 1;

    // host and tip in fractional coordinates; frame turns fractional
    // differences into Cartesian ones (the identity for a molecule).
    static TQAtomVectorPlacement place(VectorRec host, VectorRec tip, int style, double length,
                                       const MatrixRec &frame);
};
