/*
 * Resamples the input grid to new dimensions, edits the selection flags of the voxel records and
 * recognises binary input. Resampling works on copies and leaves the dataset unchanged, while the
 * selection methods write straight into the voxel buffer, which the drawing side shares. None of
 * these methods builds a new drawing side.
 */
#include "display/TQVolumetricDataset.h"

#include "foundation/MatrixMath.h"
#include "model/TQLatticePlane.h"
#include "platform/TQMemoryGuard.h"

#include <cmath>

namespace {

// One linear pass along an axis of the grid: n old points become m new ones.
// New index t reads the old position h = t*n/m and interpolates between the
// points floor(h) and floor(h) + 1, the latter wrapping to 0 at the axis end.
std::vector<double> resampleAlongAxis(const std::vector<double> &source, IntVectorRec dimensions, int axis,
                                      int32_t newCount)
{
    IntVectorRec resized = dimensions;
    resized.xyz[axis] = newCount;
    // The count must not be negative here, since the cast would turn it into a huge size;
    // resampleInputWithDimensions checks the shape of each pass beforehand.
    std::vector<double> result(size_t(gridPointCount(resized)));

    const int32_t oldCount = dimensions.xyz[axis];
    int32_t indices[3];
    size_t out = 0;
    for (indices[0] = 0; indices[0] < resized.x; ++indices[0]) {
        for (indices[1] = 0; indices[1] < resized.y; ++indices[1]) {
            for (indices[2] = 0; indices[2] < resized.z; ++indices[2], ++out) {
                // Going from 2 points (a, b) to 4 gives h = 0, 0.5, 1, 1.5 and so the values a,
                // (a+b)/2, b, (b+a)/2, the last one wrapping to a.
                const double h = double(indices[axis]) * oldCount / newCount;
                // In exact arithmetic h stays below oldCount; the clamp keeps low a valid index
                // even if rounding lifts h to that limit.
                const int32_t low = std::min(int32_t(std::floor(h)), oldCount - 1);
                const int32_t high = low + 1 < oldCount ? low + 1 : 0;
                int32_t at[3] = {indices[0], indices[1], indices[2]};
                at[axis] = low;
                const double v0 =
                    source[size_t(TQVolumetricDataset::voxelIndexAtX_y_z_forRange(at[0], at[1], at[2], dimensions))];
                at[axis] = high;
                const double v1 =
                    source[size_t(TQVolumetricDataset::voxelIndexAtX_y_z_forRange(at[0], at[1], at[2], dimensions))];
                result[out] = v0 + (h - low) * (v1 - v0);
            }
        }
    }
    return result;
}

} // namespace

std::optional<std::vector<double>> TQVolumetricDataset::resampleInputWithDimensions(int32_t nx, int32_t ny,
                                                                                    int32_t nz) const
{
    const IntVectorRec target(nx, ny, nz);
    if (inputGridCount() == 0 || nx <= 0 || ny <= 0 || nz <= 0 || gridPointCount(target) < 0)
        return std::nullopt;
    // A grid between passes can outgrow both ends (x grows before y shrinks).
    IntVectorRec between = m_numInputData;
    // From (10,10,10) to (20,10,5) the x pass makes 2000 points, although both ends hold 1000.
    for (int axis = 0; axis < 3; ++axis) {
        between.xyz[axis] = target.xyz[axis];
        if (gridPointCount(between) < 0)
            return std::nullopt;
    }
    return TQMemoryGuard::attempt([&] {
        std::vector<double> values = m_inputData;
        IntVectorRec dimensions = m_numInputData;
        for (int axis = 0; axis < 3; ++axis) {
            if (target.xyz[axis] == dimensions.xyz[axis])
                continue;
            values = resampleAlongAxis(values, dimensions, axis, target.xyz[axis]);
            // The next pass locates its source values by these dimensions, so they must follow the
            // new buffer.
            dimensions.xyz[axis] = target.xyz[axis];
        }
        return values;
    });
}

void TQVolumetricDataset::deselectAllVoxels()
{
    for (VoxelRec &voxel : mutableVoxels())
        voxel.selected = 0;
}

void TQVolumetricDataset::invertSelection()
{
    for (VoxelRec &voxel : mutableVoxels())
        voxel.selected = voxel.selected != 0 ? 0 : 1;
}

void TQVolumetricDataset::selectVoxelsAbovePlane_orientationMatrix(const std::shared_ptr<const TQLatticePlane> &plane,
                                                                   const MatrixRec &orientation)
{
    if (!plane)
        return;
    int64_t above = 0;
    int64_t below = 0;
    forEachVisibleVoxel([&](VectorRec p, size_t n) {
        // A voxel exactly on the plane has distance 0 and counts as below.
        const bool isAbove = plane->signedDistanceToPoint(matrixTimesVector(orientation, p)) > 0.0;
        (*m_voxels)[n].selected = isAbove ? 1 : 0;
        ++(isAbove ? above : below);
    });
    // With 30 above and 10 below, the inversion leaves the 10 selected; a tie keeps the upper side
    // selected.
    if (below < above)
        invertSelection();
}

void TQVolumetricDataset::verifyVoxelType()
{
    if (m_voxelType == VoxelDataTypeBinary || inputGridCount() == 0)
        return;
    // The comparison is exact and NaN fails it too, so a single such value leaves the type as it
    // was.
    for (double value : m_inputData) {
        if (value != 0.0 && value != 1.0)
            return;
    }
    m_voxelType = VoxelDataTypeBinary;
}
