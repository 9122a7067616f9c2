#pragma once

#include "foundation/ValueRecords.h"

// Planes through point sets (polyhedron faces, hull construction).

// Unit normal of the least-squares plane. Fewer than 3 points (or none) give
// (0,0,0); exactly 3 give their triangle normal. When residual is given it
// receives the sum of squared distances of the points from the plane (0 unless
// there are more than 3 points).
VectorRec bestFitPlaneNormal(const VectorRec *points, int count, double *residual = nullptr);
// Mean of the sign-aligned unit normals of all point triples; not normalised,
// so its length falls below 1 as the points depart from a plane. Fewer than 3
// points give (0,0,0).
VectorRec averageTripleNormal(const VectorRec *points, int count);
