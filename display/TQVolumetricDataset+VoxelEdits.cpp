// Edits that change what the voxels show, each ending with a new drawing
// side, and the switch between an oversampled and a plain mesh.
#include "display/TQVolumetricDataset.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "model/TQLatticePlane.h"
#include "platform/TQConcurrent.h"
#include "platform/TQLog.h"
#include "platform/TQMemoryGuard.h"

#include <cmath>

namespace {

// The first and last grid index of one periodic axis that lie inside
// [low, high]: the first multiple of the step at or above low, the last at or
// below high. None for a range that is not finite or would need indices
// beyond 32 bits.
std::optional<std::array<int64_t, 2>> periodicVoxelIndexRange(double low, double high, double step)
{
    if (!(step > 0.0) || !std::isfinite(low / step) || !std::isfinite(high / step))
        return std::nullopt;
    const double first = std::floor(low / step);
    const double last = std::ceil(high / step);
    if (std::fabs(first) > 1e9 || std::fabs(last) > 1e9)
        return std::nullopt;
    int64_t lo = int64_t(first);
    int64_t hi = int64_t(last);
    if (double(lo) * step < low)
        ++lo;
    if (high < double(hi) * step)
        --hi;
    return std::array<int64_t, 2>{lo, hi};
}

int32_t wrappedVoxelIndex(int64_t index, int32_t count)
{
    const int64_t r = index % count;
    return int32_t(r < 0 ? r + count : r);
}

} // namespace

void TQVolumetricDataset::createVoxelsFromRangeMin_toRangeMax(VectorRec rangeMin, VectorRec rangeMax)
{
    if (inputGridCount() == 0)
        return;
    m_plotRangeMin = rangeMin;
    m_plotRangeMax = rangeMax;
    if (isPeriodic()) {
        if (!createPeriodicVoxels())
            return;
    } else if (voxelGridCount() > 0) {
        // Each voxel is judged where it is drawn.
        VoxelRec *records = m_voxels->data();
        forEachVoxel([&](VectorRec p, size_t n) {
            records[n].selected = 0;
            records[n].visible = pointInBox(p, rangeMin, rangeMax) ? 1 : 0;
        });
    }
    createGraphicsSurface();
}

bool TQVolumetricDataset::createPeriodicVoxels()
{
    const VectorRec size = voxelSize();
    std::array<int64_t, 3> first{};
    IntVectorRec counts;
    for (int axis = 0; axis < 3; ++axis) {
        const auto range = periodicVoxelIndexRange(m_plotRangeMin.xyz[axis], m_plotRangeMax.xyz[axis], size.xyz[axis]);
        const int64_t count = range ? (*range)[1] - (*range)[0] + 1 : 0;
        if (!range || count <= 0 || count > std::numeric_limits<int32_t>::max()) {
            TQLog::processLog(QStringLiteral("TQVolumetricDataset - the plot range holds no voxel grid"));
            return false;
        }
        first[size_t(axis)] = (*range)[0];
        counts.xyz[axis] = int32_t(count);
    }
    const int64_t total = gridPointCount(counts);
    if (total <= 0) {
        TQLog::processLog(QString::asprintf("TQVolumetricDataset - a voxel grid of %d x %d x %d is too large",
                                            counts.x, counts.y, counts.z));
        return false;
    }
    std::optional<std::vector<VoxelRec>> room = TQMemoryGuard::allocate<VoxelRec>(size_t(total));
    if (!room) {
        TQLog::processLog(QString::asprintf("TQVolumetricDataset could not allocate a voxel grid of %d x %d x %d",
                                            counts.x, counts.y, counts.z));
        return false;
    }
    std::vector<VoxelRec> voxels = std::move(*room);
    const IntVectorRec n = m_numInputData;
    const double *input = m_inputData.data();
    VoxelRec *out = voxels.data();
    // One x slab per iteration: each writes only its own records.
    TQConcurrent::concurrentFor(size_t(counts.x), [&](size_t slab) {
        const int32_t i = int32_t(slab);
        const int32_t si = wrappedVoxelIndex(first[0] + i, n.x);
        size_t record = size_t(i) * size_t(counts.y) * size_t(counts.z);
        for (int32_t j = 0; j < counts.y; ++j) {
            const int32_t sj = wrappedVoxelIndex(first[1] + j, n.y);
            for (int32_t k = 0; k < counts.z; ++k, ++record) {
                const int32_t sk = wrappedVoxelIndex(first[2] + k, n.z);
                out[record] = VoxelRec{float(input[size_t(voxelIndexAtX_y_z_forRange(si, sj, sk, n))]), 1, 0, {0, 0}};
            }
        }
    });
    m_numVoxels = counts;
    setVoxels(std::move(voxels));
    return true;
}

void TQVolumetricDataset::hideSelectedVoxels()
{
    for (VoxelRec &voxel : mutableVoxels()) {
        if (voxel.selected != 0) {
            voxel.visible = 0;
            voxel.selected = 0;
        }
    }
    createGraphicsSurface();
}

void TQVolumetricDataset::hideUnselectedVoxels()
{
    for (VoxelRec &voxel : mutableVoxels()) {
        if (voxel.selected == 0)
            voxel.visible = 0;
    }
    createGraphicsSurface();
}

void TQVolumetricDataset::showVoxelsAroundPoint_from_to_orientationMatrix(VectorRec point, double innerRadius,
                                                                        double outerRadius,
                                                                        const MatrixRec &orientation)
{
    if (voxelGridCount() > 0) {
        VoxelRec *records = m_voxels->data();
        forEachVoxel([&](VectorRec p, size_t n) {
            const double distance = vectorDistance(matrixTimesVector(orientation, p), point);
            records[n].visible = innerRadius <= distance && distance <= outerRadius ? 1 : 0;
        });
    }
    createGraphicsSurface();
}

void TQVolumetricDataset::showVoxelsBetweenLatticePlane_andLatticePlane_orientationMatrix(
    const std::shared_ptr<const TQLatticePlane> &planeA, const std::shared_ptr<const TQLatticePlane> &planeB,
    const MatrixRec &orientation)
{
    if (!planeA || !planeB)
        return;
    // The sign of the cosine of the angle between the Miller directions, taken
    // exactly: perpendicular planes (or a plane without a direction) enclose
    // no slab between them.
    const double cosineSign = vectorDot(planeA->indices(), planeB->indices());
    if (cosineSign == 0.0 || !std::isfinite(cosineSign))
        return;
    const bool acute = cosineSign > 0.0;
    if (voxelGridCount() > 0) {
        VoxelRec *records = m_voxels->data();
        forEachVisibleVoxel([&](VectorRec p, size_t n) {
            const VectorRec at = matrixTimesVector(orientation, p);
            const bool belowA = planeA->signedDistanceToPoint(at) < 0.0;
            const bool belowB = planeB->signedDistanceToPoint(at) < 0.0;
            // Normals at an acute angle point the same way: the slab lies
            // below one plane and above the other; at an obtuse angle below
            // (or above) both.
            const bool between = acute ? belowA != belowB : belowA == belowB;
            if (!between)
                records[n].visible = 0;
        });
    }
    createGraphicsSurface();
}

void TQVolumetricDataset::enableOversampling(bool oversampling)
{
    const std::shared_ptr<TQPassContext> engine = m_graphicsVolume ? m_graphicsVolume->creator() : nullptr;
    createGraphicsSurfaceWithOversampling(oversampling);
    // Without an engine the new side waits for the next frame to complete it.
    if (!engine || !m_graphicsVolume)
        return;
    m_needsCompleting = false;
    prepareVolumeWithEngine(engine);
    const RangeRec values = thresholdValues();
    m_graphicsVolume->generateSurfaceAtThresholdMin_thresholdMax(float(values.min), float(values.max));
}

int32_t TQVolumetricDataset::oversamplingAmount() const
{
    return m_graphicsVolume ? m_graphicsVolume->oversampleAmount() : 0;
}
