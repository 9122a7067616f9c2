#pragma once

#include "foundation/ValueRecords.h"

// Free functions of the geometry kernel on single vectors and points. Pure:
// no state, no allocation; callable from any thread. Angles are in degrees;
// an angle that cannot be computed is kUndefinedAngle (-999.9).

// Assignment (a null address is ignored)
void vectorAssign(VectorRec *destination, VectorRec vector);
void vectorClear(VectorRec *destination);

// Arithmetic
VectorRec vectorAdd(VectorRec a, VectorRec b);
VectorRec vectorSubtract(VectorRec a, VectorRec b);
VectorRec vectorScale(VectorRec v, double s);
void vectorNegate(VectorRec *v);
double vectorDot(VectorRec a, VectorRec b);
VectorRec vectorCross(VectorRec a, VectorRec b);
double vectorLength(VectorRec v);
// The zero vector (v.v not above 0) normalises to (0,0,1).
VectorRec vectorNormalize(VectorRec v);
VectorRec vectorMidpoint(VectorRec a, VectorRec b);
double vectorDistance(VectorRec a, VectorRec b);
double vectorDistanceSquared(VectorRec a, VectorRec b);
double vectorMinComponent(VectorRec v);
// No component is infinite or NaN.
bool vectorIsFinite(VectorRec v);
bool matrixIsFinite(const MatrixRec &matrix);
int32_t intVectorMinComponent(IntVectorRec v);
// Each component wrapped into [0,1) by wrapFraction.
VectorRec wrapVectorIntoCell(VectorRec fractionalPoint);

// Tests
bool vectorsEqual(VectorRec a, VectorRec b);
bool intVectorsEqual(IntVectorRec a, IntVectorRec b);
bool vectorsEqualWithin(VectorRec a, VectorRec b, double tolerance);
bool vectorIsZero(VectorRec v);
bool pointInBox(VectorRec p, VectorRec lo, VectorRec hi);
// Parallel or antiparallel; a near-zero vector is parallel to anything.
bool vectorsParallel(VectorRec a, VectorRec b);
bool pointsCollinear(VectorRec p0, VectorRec p1, VectorRec p2);
bool vectorsOppositeOctants(VectorRec a, VectorRec b);
bool vectorsInSameOrOppositeOctants(VectorRec a, VectorRec b);
// Equal on every axis within the tolerance, allowing one whole-cell shift per axis.
bool fracPointsEquivalent(VectorRec a, VectorRec b, double tolerance);

// Angles
double vectorAngleDegrees(VectorRec a, VectorRec b);
// The angle a-b-c at the vertex b.
double vertexAngleDegrees(VectorRec a, VectorRec b, VectorRec c);
double vectorAzimuthDegrees(VectorRec v);
double vectorElevationDegrees(VectorRec v);

// Point sets
// Unit vector of (a - b) x (c - b); (0,0,1) for a degenerate triangle.
VectorRec triangleNormal(VectorRec a, VectorRec b, VectorRec c);
VectorRec triangleCentroid(VectorRec a, VectorRec b, VectorRec c);
double triangleArea(VectorRec a, VectorRec b, VectorRec c);
VectorRec pointsCentroid(const VectorRec *points, int count);
// Signed offset of b from the plane through a with (unnormalised) normal n.
double planeOffset(VectorRec a, VectorRec b, VectorRec n);
// Whether segment p3p4 crosses segment p1p2.
bool segmentsCross(VectorRec p1, VectorRec p2, VectorRec p3, VectorRec p4);
