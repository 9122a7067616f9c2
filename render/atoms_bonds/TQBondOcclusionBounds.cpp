#include "render/atoms_bonds/TQBondOcclusionBounds.h"

#include "render/atoms_bonds/TQBondPassValues.h"
#include "structure/TQStructure.h"

#include <cmath>

namespace {

using BoundsVector = std::array<float, 3>;

// Distance between the axes of neighbouring lines of a multiple bond, in
// line radii (the programs' spacing).
constexpr float kBoundsMultipleBondSpacing = 2.5f;

BoundsVector boundsTransformPoint(const GLMatrix4 &matrix, const float *point)
{
    BoundsVector out{};
    for (int row = 0; row < 3; ++row)
        out[row] = matrix.at(row, 0) * point[0] + matrix.at(row, 1) * point[1] + matrix.at(row, 2) * point[2] +
                   matrix.at(row, 3);
    return out;
}

BoundsVector boundsTransformDirection(const GLMatrix4 &matrix, const BoundsVector &direction)
{
    BoundsVector out{};
    for (int row = 0; row < 3; ++row)
        out[row] = matrix.at(row, 0) * direction[0] + matrix.at(row, 1) * direction[1] +
                   matrix.at(row, 2) * direction[2];
    return out;
}

// The record's own rotation (column-major, as the programs read it) turns
// the unit cylinder's axis, then the view rotation turns the result.
BoundsVector boundsTurnedColumn(const BondInstanceRec &record, const GLMatrix4 &rotation, int column)
{
    const float *turn = record.rotation + 3 * column;
    return boundsTransformDirection(rotation, {turn[0], turn[1], turn[2]});
}

float boundsLength(const BoundsVector &v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// How far along the axis the bond starts inside an atom's drawn sphere.
float boundsCutBack(float atomRadius, float reach, const TQBondOcclusionBounds::Frame &frame)
{
    const float drawn = atomRadius > 0.0f ? std::max(atomRadius * frame.atomScale, frame.minimumRadius) : 0.0f;
    return std::sqrt(std::max(drawn * drawn - reach * reach, 0.0f));
}

} // namespace

TQBondOcclusionBounds::Frame TQBondOcclusionBounds::frameForStructure(const TQStructure &structure,
                                                                       bool ellipsoidRadii)
{
    Frame frame;
    // The structure keeps its matrices row by row; the programs take them transposed.
    frame.orientation = glMatrixTranspose(structure.glOriMat());
    frame.rotation = glMatrixTranspose(structure.glRotationMat());
    const VectorRec centre = structure.plotCentre();
    frame.centre = {float(centre.x), float(centre.y), float(centre.z)};
    const TQBondPassValues::StructureValues values = TQBondPassValues::valuesForStructure(structure);
    frame.atomScale = values.atomScale;
    frame.minimumRadius = values.minimumRadius;
    frame.ellipsoidRadii = ellipsoidRadii;
    return frame;
}

TQOcclusionTiles::EyeCapsule TQBondOcclusionBounds::capsuleOfRecord(const BondInstanceRec &record,
                                                                   const Frame &frame)
{
    const BoundsVector endA = boundsTransformPoint(frame.orientation, record.endA);
    const BoundsVector endB = boundsTransformPoint(frame.orientation, record.endB);
    const BoundsVector span{endB[0] - endA[0], endB[1] - endA[1], endB[2] - endA[2]};
    const float fullLength = boundsLength(span);
    const BoundsVector axis = fullLength > 0.0f
                                  ? BoundsVector{span[0] / fullLength, span[1] / fullLength, span[2] / fullLength}
                                  : BoundsVector{0.0f, 1.0f, 0.0f};
    const float radius = record.radius;
    const float sideShift = record.bondOffset * kBoundsMultipleBondSpacing * radius;
    const float *atomRadii = frame.ellipsoidRadii ? record.ellipsoidRadii : record.sphereRadii;
    const float reach = std::fabs(sideShift) + radius;
    const float startCut = boundsCutBack(atomRadii[0], reach, frame);
    const float endCut = boundsCutBack(atomRadii[1], reach, frame);
    const float visible = std::max(fullLength - startCut - endCut, 0.0f);
    const float along = startCut + visible * record.segmentCentre;
    const float halfLength = 0.5f * visible * record.segmentLength;

    const BoundsVector side = boundsTransformDirection(frame.rotation, {record.offsetAxis[0], record.offsetAxis[1],
                                                                        record.offsetAxis[2]});
    const BoundsVector acrossX = boundsTurnedColumn(record, frame.rotation, 0);
    const BoundsVector lengthwise = boundsTurnedColumn(record, frame.rotation, 1);
    const BoundsVector acrossZ = boundsTurnedColumn(record, frame.rotation, 2);

    TQOcclusionTiles::EyeCapsule capsule;
    for (int i = 0; i < 3; ++i) {
        // The piece's centre on the axis, moved to its line and by the
        // view's translation, in eye coordinates.
        const float centre = endA[i] + axis[i] * along + side[i] * sideShift + frame.rotation.at(i, 3) -
                             frame.centre[i];
        capsule.a[i] = centre - lengthwise[i] * halfLength;
        capsule.b[i] = centre + lengthwise[i] * halfLength;
    }
    // The prism's rim, x ax + z az on the unit circle, lies within
    // |(ax, az)| of the axis; the strip reaches a cross radius across and one
    // towards the viewer (at right angles), and one more beyond each end.
    const float crossX = boundsLength(acrossX) * radius;
    const float crossZ = boundsLength(acrossZ) * radius;
    constexpr float kStripReach = 2.415f; // 1 + sqrt(2)
    capsule.radius = std::max(std::sqrt(crossX * crossX + crossZ * crossZ), kStripReach * crossX) * 1.001f;
    return capsule;
}
