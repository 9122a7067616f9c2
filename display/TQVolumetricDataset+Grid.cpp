/*
 * Maps between voxel numbers, grid indices and points in space, and derives value ranges and
 * extents from them. Voxels are numbered with z running fastest, and both directions of the
 * mapping rely on that order. An input range of exactly 0 to 1 on all axes marks a periodic grid,
 * which changes the voxel size, the origin and how points outside the range are treated.
 * Thresholds are stored as fractions of the adjusted data range and become data values in
 * thresholdValues, which the raw getters and the surface code share.
 */
#include "display/TQVolumetricDataset.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"

#include <cmath>

namespace {

bool isUnitCell(VectorRec rangeMin, VectorRec rangeMax)
{
    // The comparison is exact on purpose of the rule: a range of 0 to 0.999 is not periodic.
    return rangeMin.x == 0.0 && rangeMin.y == 0.0 && rangeMin.z == 0.0 && rangeMax.x == 1.0 && rangeMax.y == 1.0 &&
           rangeMax.z == 1.0;
}

bool countsArePositive(IntVectorRec counts)
{
    return counts.x > 0 && counts.y > 0 && counts.z > 0;
}

// Index of a wrapped cell coordinate w in [0, 1) on an axis of n points; an
// index at or beyond n becomes 0.
int32_t periodicIndex(double wrapped, int32_t n)
{
    // With 8 points, 0.3 gives floor(2.4) = 2. Should rounding yield 8, the point lies on the far
    // face, which is the same place as index 0 in a periodic cell.
    const double scaled = std::floor(double(n) * wrapped);
    if (!std::isfinite(scaled) || scaled < 0.0 || scaled >= double(n))
        return 0;
    return int32_t(scaled);
}

// Index of coordinate c on an axis of n points spread over [lo, hi]: c is
// clamped into the range, negative indices become 0 and those at or beyond n
// become n - 1. A degenerate axis or a coordinate that is not a number gives 0.
int32_t clampedIndex(double c, int32_t n, double lo, double hi)
{
    const double span = hi - lo;
    // Written as !(span > 0.0) so that a span that is not a number is caught too, along with
    // reversed and empty ranges.
    if (n <= 0 || !(span > 0.0) || !std::isfinite(span) || std::isnan(c))
        return 0;
    const double clamped = std::fmin(std::fmax(c, lo), hi);
    // With 5 points over 0 to 10, c = 4 gives 4 * 5 / 10 = 2. The upper end c = 10 gives 5, which
    // the check below brings back to 4.
    const double scaled = std::trunc((clamped - lo) * double(n) / span);
    if (!(scaled >= 0.0))
        return 0;
    if (scaled >= double(n))
        return n - 1;
    return int32_t(scaled);
}

} // namespace

bool TQVolumetricDataset::isPeriodic() const
{
    return isUnitCell(m_inputPlotRangeMin, m_inputPlotRangeMax);
}

VectorRec TQVolumetricDataset::voxelSize() const
{
    const VectorRec extent = vectorSubtract(m_inputPlotRangeMax, m_inputPlotRangeMin);
    // In a periodic grid the far face repeats the first one, so n points make n steps; otherwise
    // both ends carry points and there are n - 1. Ten points over 0 to 1 are 0.1 apart, while ten
    // over 0 to 9 are 1 apart.
    const int32_t steps = isPeriodic() ? 0 : 1;
    VectorRec size;
    for (int axis = 0; axis < 3; ++axis) {
        // A non-periodic axis with a single point has no step; its size becomes 0 instead of a
        // division by zero.
        const int32_t divisor = m_numInputData.xyz[axis] - steps;
        size.xyz[axis] = divisor > 0 ? extent.xyz[axis] / double(divisor) : 0.0;
    }
    return size;
}

VectorRec TQVolumetricDataset::voxelOrigin() const
{
    return isPeriodic() ? m_plotRangeMin : m_inputPlotRangeMin;
}

IntVectorRec TQVolumetricDataset::indicesForVoxelNumber_numVoxels_zFastest(int32_t number, IntVectorRec counts,
                                                                           bool zFastest)
{
    if (!countsArePositive(counts))
        return IntVectorRec();
    // Widened to 64 bits so that the product of two counts cannot overflow.
    const int64_t n = number;
    if (zFastest) {
        // With counts 2, 3, 4 a plane of constant x holds 12 voxels. Number 17 leaves a rest of 5,
        // which gives x = 1, y = 5 / 4 = 1 and z = 5 % 4 = 1.
        const int64_t plane = int64_t(counts.y) * counts.z;
        const int64_t rest = n % plane;
        return IntVectorRec(int32_t(n / plane), int32_t(rest / counts.z), int32_t(rest % counts.z));
    }
    // The x-fastest order: with counts 2, 3, 4 a plane of constant z holds 6 voxels, so number 17
    // gives x = 1, y = 2, z = 2.
    const int64_t plane = int64_t(counts.x) * counts.y;
    const int64_t rest = n % plane;
    return IntVectorRec(int32_t(rest % counts.x), int32_t(rest / counts.x), int32_t(n / plane));
}

IntVectorRec TQVolumetricDataset::indicesForVoxelNumber_numVoxels(int32_t number, IntVectorRec counts)
{
    return indicesForVoxelNumber_numVoxels_zFastest(number, counts, true);
}

VectorRec TQVolumetricDataset::pointForVoxelNumber_numVoxels_voxelRangeMin_voxelRangeMax(int32_t number,
                                                                                         IntVectorRec counts,
                                                                                         VectorRec rangeMin,
                                                                                         VectorRec rangeMax)
{
    const IntVectorRec indices = indicesForVoxelNumber_numVoxels(number, counts);
    VectorRec point = rangeMin;
    for (int axis = 0; axis < 3; ++axis) {
        // An axis without points stays at rangeMin, which avoids dividing by zero.
        if (counts.xyz[axis] > 0)
            point.xyz[axis] +=
                indices.xyz[axis] * (rangeMax.xyz[axis] - rangeMin.xyz[axis]) / double(counts.xyz[axis]);
    }
    return point;
}

int32_t TQVolumetricDataset::voxelNumberForPoint_numVoxels_voxelRangeMin_voxelRangeMax(VectorRec point,
                                                                                        IntVectorRec counts,
                                                                                        VectorRec rangeMin,
                                                                                        VectorRec rangeMax)
{
    IntVectorRec indices;
    // A periodic point is wrapped, so 1.25 lands where 0.25 does. Any other range clamps, so a
    // point outside takes the index at the nearest border.
    if (isUnitCell(rangeMin, rangeMax)) {
        const VectorRec wrapped = wrapVectorIntoCell(point);
        for (int axis = 0; axis < 3; ++axis)
            indices.xyz[axis] = periodicIndex(wrapped.xyz[axis], counts.xyz[axis]);
    } else {
        for (int axis = 0; axis < 3; ++axis)
            indices.xyz[axis] =
                clampedIndex(point.xyz[axis], counts.xyz[axis], rangeMin.xyz[axis], rangeMax.xyz[axis]);
    }
    return int32_t(voxelIndexAtX_y_z_forRange(indices.x, indices.y, indices.z, counts));
}

int64_t TQVolumetricDataset::voxelIndexAtX_y_z_forRange(int32_t i, int32_t j, int32_t k, IntVectorRec counts)
{
    // Inverse of the z-fastest split: indices 1, 1, 1 with counts 2, 3, 4 give 1 + 4 * (1 + 3 * 1)
    // = 17. The indices are not checked here; an index outside its axis can silently yield the
    // number of another voxel, so use indicesAreValid first.
    return int64_t(k) + int64_t(counts.z) * (int64_t(j) + int64_t(counts.y) * int64_t(i));
}

IntVectorRec TQVolumetricDataset::indicesForVoxelNumber(int32_t number) const
{
    return indicesForVoxelNumber_numVoxels(number, m_numVoxels);
}

VectorRec TQVolumetricDataset::pointForVoxelNumber(int32_t number) const
{
    return pointForVoxelNumber_numVoxels_voxelRangeMin_voxelRangeMax(number, m_numVoxels, m_inputPlotRangeMin,
                                                                     m_inputPlotRangeMax);
}

int32_t TQVolumetricDataset::voxelNumberForPoint(VectorRec point) const
{
    // Uses the counts of the input grid, so the result is an index into m_inputData, as
    // inputValueAtPoint needs.
    return voxelNumberForPoint_numVoxels_voxelRangeMin_voxelRangeMax(point, m_numInputData, m_inputPlotRangeMin,
                                                                     m_inputPlotRangeMax);
}

int32_t TQVolumetricDataset::voxelNumberForIndices(int32_t i, int32_t j, int32_t k) const
{
    return int32_t(voxelIndexAtX_y_z_forRange(i, j, k, m_numVoxels));
}

bool TQVolumetricDataset::indicesAreValid(int32_t i, int32_t j, int32_t k) const
{
    return i >= 0 && i < m_numVoxels.x && j >= 0 && j < m_numVoxels.y && k >= 0 && k < m_numVoxels.z;
}

double TQVolumetricDataset::inputValueAtPoint(VectorRec point) const
{
    const int64_t count = inputGridCount();
    if (count == 0)
        return 0.0;
    const int32_t number = voxelNumberForPoint(point);
    // A point outside a non-periodic range reads the border value, because the number was clamped;
    // 0.0 is returned when the number falls outside the data.
    return number >= 0 && number < count ? m_inputData[size_t(number)] : 0.0;
}

RangeRec TQVolumetricDataset::adjustedInputDataRange() const
{
    if (!m_showAbsoluteValues)
        return m_inputDataRange;
    return absoluteRangeWithInputRange(m_inputDataRange.min, m_inputDataRange.max);
}

RangeRec TQVolumetricDataset::absoluteRangeWithInputRange(double a, double b)
{
    const double absA = std::fabs(a);
    const double absB = std::fabs(b);
    // Once the lower bound is negative the smallest absolute value is taken as 0: -3 to 2 becomes
    // 0 to 3, while 1 to 5 stays as it is.
    return rangeRecMake(a < 0.0 ? 0.0 : std::fmin(absA, absB), std::fmax(absA, absB));
}

RangeRec TQVolumetricDataset::thresholdValues() const
{
    const RangeRec range = adjustedInputDataRange();
    const double span = range.max - range.min;
    // A range of 10 to 30 with fractions 0.25 and 0.75 gives 15 and 25. When absolute values are
    // shown, the fractions apply to the absolute range, so toggling that setting moves the data
    // values they stand for.
    return rangeRecMake(range.min + m_threshold.min * span, range.min + m_threshold.max * span);
}

double TQVolumetricDataset::minInputRaw() const
{
    return thresholdValues().min;
}

double TQVolumetricDataset::maxInputRaw() const
{
    return thresholdValues().max;
}

namespace {

double fractionOfValue(double value, RangeRec range)
{
    const double span = range.max - range.min;
    // Inverse of thresholdValues: 15 in a range of 10 to 30 gives 0.25. The result is not limited,
    // so a value outside the range gives a fraction below 0 or above 1. A range without width
    // gives 0.
    return span != 0.0 ? (value - range.min) / span : 0.0;
}

} // namespace

void TQVolumetricDataset::setMinInputRaw(double value)
{
    m_threshold.min = fractionOfValue(value, adjustedInputDataRange());
}

void TQVolumetricDataset::setMaxInputRaw(double value)
{
    m_threshold.max = fractionOfValue(value, adjustedInputDataRange());
}

VectorRec TQVolumetricDataset::centreOfGravityForOrientationMatrix_count(const MatrixRec &orientation,
                                                                         int64_t &count) const
{
    VectorRec sum;
    int64_t visible = 0;
    forEachVisibleVoxel([&](VectorRec p, size_t) {
        sum = vectorAdd(sum, matrixTimesVector(orientation, p));
        ++visible;
    });
    // With nothing visible, count keeps the value the caller gave it, so the caller should set it
    // beforehand.
    if (visible == 0)
        return VectorRec();
    count = visible;
    return vectorScale(sum, 1.0 / double(visible));
}

double TQVolumetricDataset::maxDistanceFromPoint_orientationMatrix(VectorRec point, const MatrixRec &orientation) const
{
    double largest = 0.0;
    forEachVisibleVoxel([&](VectorRec p, size_t) {
        // Each voxel is transformed before measuring, so the point must already be in the oriented
        // coordinates. The result is 0 when no voxel is visible.
        largest = std::fmax(largest, vectorDistance(matrixTimesVector(orientation, p), point));
    });
    return largest;
}

bool TQVolumetricDataset::foundVisibleVoxelsInXRange_yRange_zRange_orientationMatrix(RangeRec &xRange,
                                                                                     RangeRec &yRange,
                                                                                     RangeRec &zRange,
                                                                                     const MatrixRec &orientation) const
{
    RangeRec *ranges[3] = {&xRange, &yRange, &zRange};
    // Clears whatever the caller passed in, so old limits cannot survive when no voxel is visible.
    for (RangeRec *range : ranges)
        *range = RangeRec();
    bool found = false;
    forEachVisibleVoxel([&](VectorRec p, size_t) {
        const VectorRec v = matrixTimesVector(orientation, p);
        for (int axis = 0; axis < 3; ++axis) {
            RangeRec &range = *ranges[axis];
            const double c = v.xyz[axis];
            // The first visible voxel sets both ends of each range. Starting from a default range
            // instead would pull that default value into the limits.
            if (!found)
                range = rangeRecMake(c, c);
            else if (c > range.max)
                range.max = c;
            else if (c < range.min)
                range.min = c;
        }
        // Set after the loop over the axes, so that all three ranges are started by the same
        // voxel.
        found = true;
    });
    return found;
}

bool TQVolumetricDataset::hasSelectedVoxels() const
{
    if (voxelGridCount() == 0)
        return false;
    for (const VoxelRec &voxel : *m_voxels) {
        if (voxel.selected != 0)
            return true;
    }
    return false;
}
