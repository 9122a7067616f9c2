#pragma once

#include "foundation/ValueRecords.h"

// Lengths, angles and plane normals in a crystal cell, given its direct metric
// tensor G (G_ij = a_i . a_j, in square Angstrom). Vectors are in cell
// fractions or lattice components.

// sqrt(v^T G v), or 0 when that is not positive.
double metricLength(VectorRec v, const MatrixRec &metric);
// Direction normal to the plane (hkl) in direct-lattice components: the
// reciprocal-lattice vector times the cell volume, turned so that its dot
// product with (h,k,l) is not negative. Not of unit length.
VectorRec latticePlaneNormal(VectorRec hkl, const MatrixRec &metric);
VectorRec latticeDirectionForIndices(int h, int k, int l, const MatrixRec &metric);
// Angle between two lattice vectors in degrees, 0..180; -999.9 when either has zero length.
double latticeVectorAngle(VectorRec u, VectorRec v, const MatrixRec &metric);
