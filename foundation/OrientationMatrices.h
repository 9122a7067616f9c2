#pragma once

#include "foundation/ValueRecords.h"

// Orientation matrices: they take fractional coordinates (or lattice
// directions) to the Cartesian frame, in Angstrom, in which a structure is
// viewed. G is the cell's direct metric tensor (the identity for Cartesian
// coordinates). Should the frame prove singular, the result is the identity.

// Rz(c) . Ry(b) . Rx(a), angles in degrees.
MatrixRec rotationMatrixFromAngles(double a, double b, double c);
// The viewer looks along the lattice direction: its z axis points along -direction.
MatrixRec viewMatrixForDirection(const MatrixRec &metric, VectorRec direction);
// As viewMatrixForDirection, with the projection of up pointing along +y; falls
// back to viewMatrixForDirection when up is zero or parallel to the direction.
MatrixRec viewMatrixForDirectionAndVertical(const MatrixRec &metric, VectorRec direction, VectorRec up);
// Looking along [001]; applied to (1,0,0), (0,1,0), (0,0,1) it gives the cell
// edges a, b, c in the Cartesian frame.
MatrixRec defaultViewMatrix(const MatrixRec &metric);
