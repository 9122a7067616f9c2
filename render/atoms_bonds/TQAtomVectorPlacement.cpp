/*
 * Turns one atom vector into the start point, length and rotation of its arrow. The start point
 * stays in fractional coordinates, while the direction first goes through the frame, because
 * angles have to be measured in Cartesian space. The rotation is then built from that direction's
 * angle to +y and their normalised cross product.
 */
#include "render/atoms_bonds/TQAtomVectorPlacement.h"

#include "foundation/MatrixMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kVectorAxisTolerance = 0.001f;

// The unit vector of v; the zero vector counts as (0, 0, 1).
std::array<float, 3> vectorPlacementUnit(VectorRec v)
{
    const double size = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (size == 0.0)
        return {0.0f, 0.0f, 1.0f};
    return {float(v.x / size), float(v.y / size), float(v.z / size)};
}

} // namespace

TQAtomVectorPlacement TQAtomVectorPlacement::place(VectorRec host, VectorRec tip, int style, double length,
                                                   const MatrixRec &frame)
{
    TQAtomVectorPlacement placement;
    const bool centred = style == kCentredStyle;
    const VectorRec d(tip.x - host.x, tip.y - host.y, tip.z - host.z);
    const double shift = centred ? 0.5 : 0.0;
    placement.position = {float(host.x + shift * d.x), float(host.y + shift * d.y), float(host.z + shift * d.z)};
    placement.length = float(centred ? 0.5 * length : length);
    placement.styleFactor = centred ? 6.0f : 0.5f;

    const std::array<float, 3> u = vectorPlacementUnit(matrixTimesVector(frame, d));
    // Rounding can push u[1] just past 1, where acos would give NaN.
    const float theta = std::acos(std::clamp(u[1], -1.0f, 1.0f));
    // u x (0, 1, 0)
    std::array<float, 3> n{-u[2], 0.0f, u[0]};
    const float nSize = std::sqrt(n[0] * n[0] + n[2] * n[2]);
    // Along +y or -y the cross product vanishes and gives no axis. The x axis serves instead: a
    // turn by pi about it still takes +y to -y.
    if (std::fabs(theta) < kVectorAxisTolerance ||
        std::fabs(std::fabs(theta) - std::numbers::pi_v<float>) < kVectorAxisTolerance || nSize == 0.0f) {
        n = {1.0f, 0.0f, 0.0f};
    } else {
        n = {n[0] / nSize, 0.0f, n[2] / nSize};
    }
    const float s = std::sin(theta);
    const float c = std::cos(theta);
    const float t = 1.0f - c;
    const auto [nx, ny, nz] = n;
    // For u = (1, 0, 0), theta is pi / 2 and n is (0, 0, 1): the first row is (0, -1, 0, 0) and
    // the second (1, 0, 0, 0), which takes u to +y.
    placement.rotation = {c + t * nx * nx,      t * nx * ny - s * nz, t * nx * nz + s * ny, 0.0f,
                          t * nx * ny + s * nz, c + t * ny * ny,      t * ny * nz - s * nx, 0.0f,
                          t * nx * nz - s * ny, t * ny * nz + s * nx, c + t * nz * nz,      0.0f,
                          0.0f,                 0.0f,                 0.0f,                 1.0f};
    return placement;
}
