/*
 * Computes on vectors and points passed by value: arithmetic, comparisons, angles, triangle
 * measures and a segment crossing test. The larger functions are built from subtraction, dot
 * product, cross product and normalisation, so a change to vectorNormalize or to the two
 * thresholds below reaches the parallel, collinear and crossing tests. Closeness is judged in
 * three ways: exactly, within a caller's tolerance, or against a fixed threshold. Several
 * conditions are written negated, as in !(x > 0), so that a NaN takes the fallback branch.
 */
#include "foundation/VectorMath.h"

#include "foundation/AngleConstants.h"
#include "foundation/NumberHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

// Compared with squared lengths, so the limit on the length itself is 0.001.
constexpr double kNearZeroSquaredLength = 1e-6;
// Bounds the summed component differences of two unit vectors, which allows an angle between them
// of roughly 0.33 to 0.57 degrees, depending on direction.
constexpr double kParallelTolerance = 0.01;

double absoluteDifferenceSum(VectorRec a, VectorRec b)
{
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

// Unit vectors equal or opposite within the kernel's tolerance.
bool unitVectorsParallel(VectorRec a, VectorRec b)
{
    double d = absoluteDifferenceSum(a, b);
    // The second attempt, with b reversed, is what accepts antiparallel vectors.
    if (d > kParallelTolerance)
        d = absoluteDifferenceSum(a, vectorScale(b, -1.0));
    return d < kParallelTolerance;
}

// acos of a cosine, with the exact ends that rounding would otherwise miss.
double degreesFromCosine(double c)
{
    // A cosine rounded to just beyond 1 or -1 would make acos return NaN, so the ends are answered
    // first. A NaN cosine fails both tests and stays NaN.
    if (c <= -1.0)
        return 180.0;
    if (c >= 1.0)
        return 0.0;
    return std::acos(c) * kRadiansToDegrees;
}

bool isNegative(double value)
{
    return value < 0.0;
}

bool isPositive(double value)
{
    return value > 0.0;
}

bool boxesOverlap(VectorRec a1, VectorRec a2, VectorRec b1, VectorRec b2)
{
    // Being apart on one axis is enough to separate the boxes. Corners may come in either order,
    // and touching counts as overlap: 0..1 and 1..2 overlap.
    for (int axis = 0; axis < 3; ++axis) {
        const double aLo = std::min(a1.xyz[axis], a2.xyz[axis]);
        const double aHi = std::max(a1.xyz[axis], a2.xyz[axis]);
        const double bLo = std::min(b1.xyz[axis], b2.xyz[axis]);
        const double bHi = std::max(b1.xyz[axis], b2.xyz[axis]);
        if (aHi < bLo || bHi < aLo)
            return false;
    }
    return true;
}

} // namespace

void vectorAssign(VectorRec *destination, VectorRec vector)
{
    if (destination != nullptr)
        *destination = vector;
}

void vectorClear(VectorRec *destination)
{
    vectorAssign(destination, vectorRecZero());
}

VectorRec vectorAdd(VectorRec a, VectorRec b)
{
    return VectorRec(a.x + b.x, a.y + b.y, a.z + b.z);
}

VectorRec vectorSubtract(VectorRec a, VectorRec b)
{
    return VectorRec(a.x - b.x, a.y - b.y, a.z - b.z);
}

VectorRec vectorScale(VectorRec v, double s)
{
    return VectorRec(s * v.x, s * v.y, s * v.z);
}

void vectorNegate(VectorRec *v)
{
    if (v == nullptr)
        return;
    v->x = -v->x;
    v->y = -v->y;
    v->z = -v->z;
}

double vectorDot(VectorRec a, VectorRec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

VectorRec vectorCross(VectorRec a, VectorRec b)
{
    return VectorRec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double vectorLength(VectorRec v)
{
    return std::sqrt(vectorDot(v, v));
}

VectorRec vectorNormalize(VectorRec v)
{
    const double squaredLength = vectorDot(v, v);
    // Also catches NaN, and vectors so short that their squares underflow to 0, such as one of
    // length 1e-200.
    if (!(squaredLength > 0.0))
        return VectorRec(0.0, 0.0, 1.0);
    return vectorScale(v, 1.0 / std::sqrt(squaredLength));
}

VectorRec vectorMidpoint(VectorRec a, VectorRec b)
{
    return VectorRec((a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5);
}

double vectorDistance(VectorRec a, VectorRec b)
{
    return vectorLength(vectorSubtract(a, b));
}

double vectorDistanceSquared(VectorRec a, VectorRec b)
{
    const VectorRec d = vectorSubtract(a, b);
    return vectorDot(d, d);
}

double vectorMinComponent(VectorRec v)
{
    return std::min({v.x, v.y, v.z});
}

int32_t intVectorMinComponent(IntVectorRec v)
{
    return std::min({v.x, v.y, v.z});
}

VectorRec wrapVectorIntoCell(VectorRec fractionalPoint)
{
    return VectorRec(wrapFraction(fractionalPoint.x), wrapFraction(fractionalPoint.y),
                     wrapFraction(fractionalPoint.z));
}

bool vectorsEqual(VectorRec a, VectorRec b)
{
    // Exact comparison: 0.0 equals -0.0, and a vector holding a NaN does not equal itself.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool intVectorsEqual(IntVectorRec a, IntVectorRec b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool vectorsEqualWithin(VectorRec a, VectorRec b, double tolerance)
{
    // The comparison is strict, so a tolerance of 0 matches nothing, not even identical vectors.
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

bool vectorIsZero(VectorRec v)
{
    return vectorDot(v, v) < kNearZeroSquaredLength;
}

bool pointInBox(VectorRec p, VectorRec lo, VectorRec hi)
{
    for (int axis = 0; axis < 3; ++axis) {
        // Faces belong to the box. Unlike in boxesOverlap, lo must not exceed hi on an axis, or no
        // point is inside.
        if (!(lo.xyz[axis] <= p.xyz[axis] && p.xyz[axis] <= hi.xyz[axis]))
            return false;
    }
    return true;
}

bool vectorsParallel(VectorRec a, VectorRec b)
{
    // Callers that reject parallel vectors, as segmentsCross does, thereby also reject segments
    // shorter than 0.001.
    if (vectorDot(a, a) < kNearZeroSquaredLength || vectorDot(b, b) < kNearZeroSquaredLength)
        return true;
    return unitVectorsParallel(vectorNormalize(a), vectorNormalize(b));
}

bool pointsCollinear(VectorRec p0, VectorRec p1, VectorRec p2)
{
    // The arms run p0 to p1 and p1 to p2. Opposite arms pass too, so p1 need not lie between the
    // other two.
    const VectorRec arm1 = vectorSubtract(p1, p0);
    const VectorRec arm2 = vectorSubtract(p2, p1);
    if (vectorDot(arm1, arm1) < kNearZeroSquaredLength || vectorDot(arm2, arm2) < kNearZeroSquaredLength)
        return true;
    return unitVectorsParallel(vectorNormalize(arm1), vectorNormalize(arm2));
}

bool vectorsOppositeOctants(VectorRec a, VectorRec b)
{
    for (int axis = 0; axis < 3; ++axis) {
        // Zero counts as non-negative: (0,0,0) is opposite to (-1,-1,-1) but not to (1,1,1).
        if (isNegative(a.xyz[axis]) == isNegative(b.xyz[axis]))
            return false;
    }
    return true;
}

bool vectorsInSameOrOppositeOctants(VectorRec a, VectorRec b)
{
    // The signs of x decide which relation is tested: alike, y and z must agree in sign as well;
    // different, the loop below requires opposites.
    if (isNegative(a.x) == isNegative(b.x))
        return isNegative(a.y) == isNegative(b.y) && isNegative(a.z) == isNegative(b.z);
    for (int axis = 0; axis < 3; ++axis) {
        // Pairing positive with negative lets two zeros count as opposite: (1,1,0) and (-1,-1,0)
        // pass here, though vectorsOppositeOctants refuses them.
        if (isPositive(a.xyz[axis]) != isNegative(b.xyz[axis]))
            return false;
    }
    return true;
}

bool fracPointsEquivalent(VectorRec a, VectorRec b, double tolerance)
{
    for (int axis = 0; axis < 3; ++axis) {
        const double d = a.xyz[axis] - b.xyz[axis];
        // With tolerance 0.01, 0.999 and 0.001 match because d is 0.998. Coordinates two cells
        // apart do not match.
        if (!(std::fabs(d) < tolerance || std::fabs(d - 1.0) < tolerance || std::fabs(d + 1.0) < tolerance))
            return false;
    }
    return true;
}

double vectorAngleDegrees(VectorRec a, VectorRec b)
{
    const double aa = vectorDot(a, a);
    const double bb = vectorDot(b, b);
    if (!(aa > 0.0) || !(bb > 0.0))
        return kUndefinedAngle;
    // One square root of the product keeps the cosine of a vector with itself
    // exactly 1 (sqrt(x*x) == x), so equal vectors give exactly 0.
    return degreesFromCosine(vectorDot(a, b) / std::sqrt(aa * bb));
}

double vertexAngleDegrees(VectorRec a, VectorRec b, VectorRec c)
{
    // Both arms start at b: a = (1,0,0), b = (0,0,0), c = (0,1,0) gives 90.
    return vectorAngleDegrees(vectorSubtract(a, b), vectorSubtract(c, b));
}

double vectorAzimuthDegrees(VectorRec v)
{
    const double length = vectorLength(v);
    const VectorRec unit = length > 0.0 ? vectorScale(v, 1.0 / length) : vectorRecZero();
    // The length of the unit vector's projection on the xy plane. At 0.01 or less the vector lies
    // within about 0.57 degrees of the z axis, and its azimuth is given as 0.
    const double e = std::sqrt(unit.x * unit.x + unit.y * unit.y);
    if (!(e > 0.01))
        return 0.0;
    const double azimuth = std::acos(std::clamp(unit.x / e, -1.0, 1.0)) * kRadiansToDegrees;
    // acos covers only 0 to 180, so negative y takes the mirrored angle: (0,-1,0) has acos 90 and
    // azimuth 270.
    return unit.y < 0.0 ? 360.0 - azimuth : azimuth;
}

double vectorElevationDegrees(VectorRec v)
{
    const double length = vectorLength(v);
    // A zero vector gets sine 1 and so elevation 90, in keeping with the (0,0,1) that
    // vectorNormalize gives it.
    const double sine = length > 0.0 ? std::clamp(v.z / length, -1.0, 1.0) : 1.0;
    return std::asin(sine) * kRadiansToDegrees;
}

VectorRec triangleNormal(VectorRec a, VectorRec b, VectorRec c)
{
    // The order of the points sets the direction: swapping a and c reverses the normal.
    return vectorNormalize(vectorCross(vectorSubtract(a, b), vectorSubtract(c, b)));
}

VectorRec triangleCentroid(VectorRec a, VectorRec b, VectorRec c)
{
    return VectorRec((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0);
}

double triangleArea(VectorRec a, VectorRec b, VectorRec c)
{
    const double sideA = vectorDistance(b, c);
    const double sideB = vectorDistance(a, c);
    const double sideC = vectorDistance(a, b);
    const double s = 0.5 * (sideA + sideB + sideC);
    // Heron's formula with s as half the perimeter: sides 3, 4 and 5 give s = 6, product 36 and
    // area 6.
    const double product = s * (s - sideA) * (s - sideB) * (s - sideC);
    // Rounding can push the product of a degenerate triangle just below zero.
    return product > 0.0 ? std::sqrt(product) : 0.0;
}

VectorRec pointsCentroid(const VectorRec *points, int count)
{
    if (points == nullptr || count <= 0)
        return vectorRecZero();
    VectorRec sum;
    for (int i = 0; i < count; ++i)
        sum = vectorAdd(sum, points[i]);
    return vectorScale(sum, 1.0 / count);
}

double planeOffset(VectorRec a, VectorRec b, VectorRec n)
{
    // The result scales with the length of n: an offset of 2 along n = (0,0,3) gives 6. Only a
    // unit normal gives a distance.
    return vectorDot(vectorSubtract(b, a), n);
}

bool segmentsCross(VectorRec p1, VectorRec p2, VectorRec p3, VectorRec p4)
{
    if (!boxesOverlap(p1, p2, p3, p4))
        return false;
    const VectorRec d = vectorSubtract(p2, p1);
    // Past this point both segments have a usable direction; collinear overlapping segments are
    // reported as not crossing.
    if (vectorsParallel(d, vectorSubtract(p4, p3)))
        return false;
    // The plane through p1, p2 and p3; p4 must lie within 0.1 of it, in coordinate units, for the
    // segments to count as coplanar.
    const VectorRec n = triangleNormal(p1, p2, p3);
    if (!(std::fabs(vectorDot(vectorSubtract(p1, p4), n)) < 0.1))
        return false;
    // Cross products with d point opposite ways when p3 and p4 lie on different sides of the line
    // through p1 and p2. An end exactly on that line gives 0 and no crossing.
    const VectorRec side3 = vectorCross(d, vectorSubtract(p3, p1));
    const VectorRec side4 = vectorCross(d, vectorSubtract(p4, p1));
    if (!(vectorDot(side3, side4) < 0.0))
        return false;
    const VectorRec m = vectorSubtract(vectorMidpoint(p3, p4), p1);
    return vectorLength(d) > vectorLength(m) && vectorDot(d, m) > 0.0;
}

bool vectorIsFinite(VectorRec v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool matrixIsFinite(const MatrixRec &matrix)
{
    return vectorIsFinite(matrix.row[0]) && vectorIsFinite(matrix.row[1]) && vectorIsFinite(matrix.row[2]);
}
