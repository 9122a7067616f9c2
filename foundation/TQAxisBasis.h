#pragma once

#include "foundation/GLMatrix4.h"
#include "foundation/ValueRecords.h"

#include <array>

// The rotation that turns a model drawn along +z (the axes triad's arrow) onto
// the oriented direction of a lattice axis: the orientation matrix applied to
// the axis, less the matrix applied to the origin, normalised. The result's
// third column is that direction and its first two columns complete an
// orthonormal frame. Along +y or -y (x and z parts both below 1e-4) the frame
// is fixed: columns (1,0,0,0), (0,0,1,0), (0,+-1,0,0), (0,0,0,1).
GLMatrix4 basisForAxis_withOrientationMatrix(const std::array<float, 3> &axis, const MatrixRec &orientation);
