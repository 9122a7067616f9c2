/*
 * Samples the space filled by atoms, or its complement, onto a grid of zeros and ones and wraps it
 * in a dataset drawn as an isosurface. The aperiodic entry point gathers visible atoms and a box
 * around them, then calls the shared grid builder, which also accepts a periodic unit box. With a
 * probe the builder fills enlarged spheres, isolates a thin shell around the atoms' reach, and
 * carves probe spheres from that shell. Centres and box are in fractional coordinates; radii and
 * distances are in the orthogonal units that oriMat() leads to. Fills run in parallel on one grid,
 * and progressOK() turning false ends the carving early.
 */
#include "structure/TQStructure.h"

#include "display/TQVolumetricDataset.h"
#include "foundation/CellMetric.h"
#include "foundation/MatrixMath.h"
#include "foundation/TQAlerts.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQElementLookup.h"
#include "platform/TQConcurrent.h"
#include "platform/TQLog.h"
#include "platform/TQMainThread.h"
#include "platform/TQMemoryGuard.h"
#include "platform/TQNotificationCenter.h"
#include "platform/TQUserDefaults.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

// Limits per axis. At 250 a grid has 15,625,000 points, about 125 MB of doubles, and the builder
// can hold more than one such array at a time. The shell list stores point numbers as int32_t,
// which would overflow from 1291 points per axis upwards.
constexpr int32_t kSurfaceGridMinimumCount = 25;
constexpr int32_t kSurfaceGridMaximumCount = 250;

// One rule for "inside a sphere" in every fill: a point at exactly the radius
// is inside; the small allowance keeps it so through rounding of the grid
// positions.
bool surfacePointIsInsideSphere(double squaredDistance, double radius)
{
    // The same allowance of 1e-10 is written again in the row quadratic of the bounded fill and in
    // the distance carving. The three must change together, or the methods would disagree about
    // points lying on a sphere's surface.
    return squaredDistance <= radius * radius + 1e-10;
}

// Spheres of neighbouring atoms overlap, so iterations of one pass may store
// into the same point; every store of a pass writes the same value.
bool surfaceGridHolds(const double &point, double value)
{
    // Relaxed order is enough because no other data is published through a grid point: a reader
    // that misses a neighbour's store merely writes the same value again. The ordinary reads of
    // the grid come after concurrentFor has finished.
    return std::atomic_ref<const double>(point).load(std::memory_order_relaxed) == value;
}

void surfaceGridStore(double &point, double value)
{
    std::atomic_ref<double>(point).store(value, std::memory_order_relaxed);
}

bool surfaceBoxIsPeriodic(VectorRec bbMin, VectorRec bbMax)
{
    // An exact comparison is meant: a box counts as periodic when its corners are literally 0 and
    // 1. A box ending at 0.9999999 is treated as bounded, which changes the grid step, the fill
    // method and whether the grid is cropped.
    return bbMin.x == 0.0 && bbMin.y == 0.0 && bbMin.z == 0.0 && bbMax.x == 1.0 && bbMax.y == 1.0 && bbMax.z == 1.0;
}

double surfaceSquaredDistance(VectorRec a, VectorRec b)
{
    const VectorRec d = vectorSubtract(a, b);
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

void postSurfaceProgress(const TQStructure *structure, const QVariantMap &info)
{
    // The structure travels as a plain pointer under "crystal", which replaces an entry of that
    // name in info. Receivers get no ownership of it.
    QVariantMap userInfo = info;
    userInfo.insert(QStringLiteral("crystal"), QVariant::fromValue(static_cast<const void *>(structure)));
    TQNotificationCenter::defaultCenter().postNotification(QStringLiteral("ProgressSheetChanged"), structure, userInfo);
}

// The atoms' orthogonal positions sorted into cubic bins as wide as the
// largest reach, so the carving pass asks only the atoms of the 27 bins
// around a point instead of every atom.
class SurfaceAtomBins
{
public:
    // Needs at least one atom, since the sentinel limits would otherwise give meaningless bin
    // counts; the grid builder returns before this for an empty list. The atoms are kept by
    // reference, so the caller's vector must outlive the bins and stay unchanged.
    SurfaceAtomBins(const std::vector<SurfaceAtom> &atoms, double probe) : m_atoms(atoms), m_probe(probe)
    {
        double reach = 0.0;
        m_min = VectorRec(9.99e99, 9.99e99, 9.99e99);
        VectorRec max(-9.99e99, -9.99e99, -9.99e99);
        for (const SurfaceAtom &atom : atoms) {
            reach = std::max(reach, atom.radius + probe);
            const VectorRec p = atom.orthogonalPosition;
            m_min = VectorRec(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
            max = VectorRec(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
        }
        const double span = std::max({max.x - m_min.x, max.y - m_min.y, max.z - m_min.z, 1e-9});
        // At most 64 bins per axis: wider bins only cost more distance tests.
        m_size = std::max({reach, span / 64.0, 1e-6});
        for (int axis = 0; axis < 3; ++axis)
            m_counts[axis] = int32_t(std::floor((max.xyz[axis] - m_min.xyz[axis]) / m_size)) + 1;
        // Bins are stored as a counting sort: counts go one slot late, and the running sum turns
        // them into start offsets. Bins holding 2, 0 and 1 atoms give 0, 2, 2, 3, so bin b owns
        // the members from m_start[b] up to but excluding m_start[b + 1].
        m_start.assign(size_t(m_counts[0]) * m_counts[1] * m_counts[2] + 1, 0);
        std::vector<int64_t> binOfAtom(atoms.size());
        for (size_t n = 0; n < atoms.size(); ++n) {
            binOfAtom[n] = binIndex(atoms[n].orthogonalPosition);
            ++m_start[size_t(binOfAtom[n]) + 1];
        }
        for (size_t b = 1; b < m_start.size(); ++b)
            m_start[b] += m_start[b - 1];
        m_members.resize(atoms.size());
        // A separate copy of the offsets advances while members are placed, so m_start itself
        // still marks where each bin begins.
        std::vector<int64_t> fill(m_start.begin(), m_start.end() - 1);
        for (size_t n = 0; n < atoms.size(); ++n)
            m_members[size_t(fill[size_t(binOfAtom[n])]++)] = int32_t(n);
    }

    // Some atom lies closer to the point than its radius plus the probe.
    bool pointIsWithinReach(VectorRec point) const
    {
        int32_t at[3];
        for (int axis = 0; axis < 3; ++axis) {
            // Floor rather than a cast, because a cast would move -0.5 into bin 0. A bin is at
            // least as wide as the largest reach, so a point more than one bin outside the range
            // cannot be reached by an atom. Testing this as a double also keeps a distant point
            // from overflowing the int32_t below.
            const double cell = std::floor((point.xyz[axis] - m_min.xyz[axis]) / m_size);
            if (cell < -1.0 || cell > double(m_counts[axis]))
                return false;
            at[axis] = int32_t(cell);
        }
        for (int32_t i = std::max(0, at[0] - 1); i <= std::min(m_counts[0] - 1, at[0] + 1); ++i) {
            for (int32_t j = std::max(0, at[1] - 1); j <= std::min(m_counts[1] - 1, at[1] + 1); ++j) {
                for (int32_t k = std::max(0, at[2] - 1); k <= std::min(m_counts[2] - 1, at[2] + 1); ++k) {
                    const size_t bin = size_t((int64_t(i) * m_counts[1] + j) * m_counts[2] + k);
                    for (int64_t m = m_start[bin]; m < m_start[bin + 1]; ++m) {
                        const SurfaceAtom &atom = m_atoms[size_t(m_members[size_t(m)])];
                        const double reach = atom.radius + m_probe;
                        // Strictly closer, so a point at exactly the reach does not count as
                        // covered and may still carry a probe.
                        if (surfaceSquaredDistance(atom.orthogonalPosition, point) < reach * reach)
                            return true;
                    }
                }
            }
        }
        return false;
    }

private:
    int64_t binIndex(VectorRec p) const
    {
        int64_t index = 0;
        for (int axis = 0; axis < 3; ++axis) {
            // Rounding could put the atom with the largest coordinate one bin too far; the clamp
            // keeps it in the last bin.
            const int32_t cell = std::clamp(int32_t((p.xyz[axis] - m_min.xyz[axis]) / m_size), 0, m_counts[axis] - 1);
            index = index * m_counts[axis] + cell;
        }
        return index;
    }

    const std::vector<SurfaceAtom> &m_atoms;
    double m_probe;
    VectorRec m_min;
    double m_size = 1.0;
    int32_t m_counts[3] = {1, 1, 1};
    std::vector<int64_t> m_start;
    std::vector<int32_t> m_members;
};

// Shrinks a bounded grid to the block of points above 0 plus up to two points
// on each side, moving the box with it; the grid stays whole when nothing is
// above 0 or the block cannot be allocated.
void cropSurfaceGrid(std::vector<double> &grid, IntVectorRec &counts, VectorRec &bbMin, VectorRec &bbMax)
{
    // The limits start reversed, so the first point above 0 sets both ends. If hi stays at -1, no
    // such point was found and the grid is left alone.
    int32_t lo[3] = {counts.x, counts.y, counts.z};
    int32_t hi[3] = {-1, -1, -1};
    size_t n = 0;
    for (int32_t i = 0; i < counts.x; ++i) {
        for (int32_t j = 0; j < counts.y; ++j) {
            for (int32_t k = 0; k < counts.z; ++k, ++n) {
                if (!(grid[n] > 0.0))
                    continue;
                const int32_t at[3] = {i, j, k};
                for (int axis = 0; axis < 3; ++axis) {
                    lo[axis] = std::min(lo[axis], at[axis]);
                    hi[axis] = std::max(hi[axis], at[axis]);
                }
            }
        }
    }
    if (hi[0] < 0)
        return;
    for (int axis = 0; axis < 3; ++axis) {
        // An end with fewer than two spare points beyond it is not moved at all: lo of 5 becomes
        // 3, but lo of 1 stays 1. That keeps the block inside the grid without clamping.
        if (lo[axis] >= 2)
            lo[axis] -= 2;
        if (hi[axis] < counts.xyz[axis] - 2)
            hi[axis] += 2;
    }
    const IntVectorRec cropped(hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1);
    std::optional<std::vector<double>> room = TQMemoryGuard::allocate<double>(size_t(gridPointCount(cropped)));
    if (!room) {
        TQLog::processLog(QStringLiteral("malloc() failed at -datasetForProbeRadius:..."));
        return;
    }
    std::vector<double> block = std::move(*room);
    size_t out = 0;
    for (int32_t i = lo[0]; i <= hi[0]; ++i)
        for (int32_t j = lo[1]; j <= hi[1]; ++j)
            for (int32_t k = lo[2]; k <= hi[2]; ++k)
                block[out++] = grid[size_t(TQVolumetricDataset::voxelIndexAtX_y_z_forRange(i, j, k, counts))];
    // The step has to be taken from the old box and old counts, before either is replaced. With 50
    // points from -1 to 8.8 the step is 0.2; keeping points 3 to 42 moves the box to -0.4 and 7.4,
    // and 40 points across 7.8 again give 0.2, so the kept points do not shift in space.
    const VectorRec step = TQStructure::surfaceGridStepForBoundingBoxMin_max_counts(bbMin, bbMax, counts);
    const VectorRec origin = bbMin;
    bbMin = VectorRec(origin.x + lo[0] * step.x, origin.y + lo[1] * step.y, origin.z + lo[2] * step.z);
    bbMax = VectorRec(origin.x + hi[0] * step.x, origin.y + hi[1] * step.y, origin.z + hi[2] * step.z);
    grid = std::move(block);
    counts = cropped;
}

// Pass 3: a probe sphere of background is carved around every shell point
// that no atom reaches, reporting progress as it goes.
template <class Fill>
void carveSurfaceProbeShell(const TQStructure &structure, const std::vector<int32_t> &shell,
                            const std::vector<SurfaceAtom> &atoms, double probe, double background,
                            IntVectorRec counts, VectorRec bbMin, VectorRec bbMax, std::vector<double> &result,
                            Fill &&fill)
{
    const SurfaceAtomBins bins(atoms, probe);
    const MatrixRec orientation = structure.oriMat();
    const VectorRec step = TQStructure::surfaceGridStepForBoundingBoxMin_max_counts(bbMin, bbMax, counts);
    const double total = double(gridPointCount(counts));
    std::atomic<double> lastReported{0.0};
    TQConcurrent::concurrentFor(shell.size(), [&](size_t n) {
        // Iterations cannot break out of concurrentFor, so after a stop the remaining ones return
        // at once. Spheres already carved stay in the result.
        if (!structure.progressOK())
            return;
        const IntVectorRec at = TQVolumetricDataset::indicesForVoxelNumber_numVoxels(shell[n], counts);
        const VectorRec p(bbMin.x + at.x * step.x, bbMin.y + at.y * step.y, bbMin.z + at.z * step.z);
        if (bins.pointIsWithinReach(matrixTimesVector(orientation, p)))
            return;
        fill(result, p, probe, background, false);
        const double progress = double(shell[n]) / total;
        double last = lastReported.load();
        // Reports advance in steps of more than 0.002, so about 500 at most are posted. When
        // another thread changes the value first, the failed exchange reloads it and the test is
        // repeated, so a smaller progress never replaces a larger one.
        while (progress > last + 0.002) {
            if (lastReported.compare_exchange_weak(last, progress)) {
                postSurfaceProgress(&structure, {{QStringLiteral("progress"), progress}});
                break;
            }
        }
    });
}

// Sorts the atoms by the block of the box (a sixteenth of each edge) their
// centres fall in, blocks in x, then y, then z order.
void sortSurfaceAtomsByGridBlock(std::vector<SurfaceAtom> &atoms, VectorRec bbMin, VectorRec bbMax)
{
    // The three block numbers form a base-16 key with x as the leading digit. Relative positions
    // 0.5, 0 and 1.0 give blocks 8, 0 and 15, where the last is clamped from 16, and so the key 8
    // * 256 + 0 * 16 + 15 = 2063. A flat box or a position that is not finite falls into block 0.
    const auto blockOf = [&](const SurfaceAtom &atom) {
        int64_t key = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const double extent = bbMax.xyz[axis] - bbMin.xyz[axis];
            const double t = extent > 0.0 ? (atom.fractionalPosition.xyz[axis] - bbMin.xyz[axis]) / extent : 0.0;
            key = key * 16 + std::clamp<int64_t>(int64_t(std::isfinite(t) ? t * 16.0 : 0.0), 0, 15);
        }
        return key;
    };
    std::stable_sort(atoms.begin(), atoms.end(),
                     [&](const SurfaceAtom &a, const SurfaceAtom &b) { return blockOf(a) < blockOf(b); });
}

// Squared distances along one line of n grid points h apart: d[p] = the
// least (h (p - q))^2 + f[q] over the points q with a finite f, from the
// lower envelope of their parabolas (Felzenszwalb and Huttenlocher); every d
// is infinite when no f is finite.
void surfaceLineSquaredDistances(const double *f, double *d, int32_t n, double h2, int32_t *sites, double *bounds)
{
    // Arrays f and d must not overlap, as f is still read while d is written. The caller supplies
    // sites with n entries and bounds with n + 1, because an end bound is stored behind the last
    // parabola. Bounds are in grid indices, not lengths, and h2 must be above 0 for the division
    // below.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    int32_t k = -1;
    for (int32_t q = 0; q < n; ++q) {
        // Points with infinite f are skipped, since subtracting two infinities in the crossing
        // formula would give NaN.
        if (!(f[q] < infinity))
            continue;
        double s = -infinity;
        while (k >= 0) {
            const int32_t r = sites[k];
            // Crossing point of the parabolas rooted at q and r. If it lies at or before the start
            // of r's stretch, r is nowhere lowest and is dropped. The first bound is minus
            // infinity, so with finite values the stack never empties again once it holds a
            // parabola.
            s = ((f[q] + h2 * double(q) * q) - (f[r] + h2 * double(r) * r)) / (2.0 * h2 * double(q - r));
            if (s > bounds[k])
                break;
            --k;
        }
        ++k;
        sites[k] = q;
        bounds[k] = k == 0 ? -infinity : s;
        bounds[k + 1] = infinity;
    }
    if (k < 0) {
        std::fill_n(d, n, infinity);
        return;
    }
    // Both p and the bounds increase, so j moves forward alone and the line costs time
    // proportional to n. For f of 0, infinity, infinity, 0 and h2 of 1 the crossing is 9 / 6 =
    // 1.5: points 0 and 1 use site 0, points 2 and 3 use site 3, and d becomes 0, 1, 1, 0.
    int32_t j = 0;
    for (int32_t p = 0; p < n; ++p) {
        while (bounds[j + 1] < double(p))
            ++j;
        const double offset = double(p - sites[j]);
        d[p] = h2 * offset * offset + f[sites[j]];
    }
}

// One pass of squared distances along an axis of the grid, line by line,
// one slab of lines per iteration.
void surfaceGridDistancePass(std::vector<double> &grid, IntVectorRec counts, int axis, double step)
{
    // Distances in memory between neighbours along x, y and z; z runs fastest. This must match the
    // order of voxelIndexAtX_y_z_forRange(), whose numbers index the same grid.
    const int64_t strides[3] = {int64_t(counts.y) * counts.z, counts.z, 1};
    const int32_t length = counts.xyz[axis];
    // The two other axes: the first picks the iteration, the second the line.
    const int outer = axis == 0 ? 1 : 0;
    const int inner = axis == 2 ? 1 : 2;
    const double h2 = step * step;
    TQConcurrent::concurrentFor(size_t(counts.xyz[outer]), [&](size_t a) {
        const auto n = static_cast<size_t>(length);
        // Scratch arrays belong to one iteration, and the lines of different iterations share no
        // grid point, so this pass needs no atomic access. Each line is copied out first because
        // the envelope needs the original values while the new ones are being made.
        std::vector<double> f(n), d(n), bounds(n + 1);
        std::vector<int32_t> sites(n);
        for (int32_t b = 0; b < counts.xyz[inner]; ++b) {
            double *line = grid.data() + int64_t(a) * strides[outer] + int64_t(b) * strides[inner];
            for (int32_t t = 0; t < length; ++t)
                f[size_t(t)] = line[t * strides[axis]];
            surfaceLineSquaredDistances(f.data(), d.data(), length, h2, sites.data(), bounds.data());
            for (int32_t t = 0; t < length; ++t)
                line[t * strides[axis]] = d[size_t(t)];
        }
    });
}

// The orientation keeps lengths (a molecule's rotation): distances between
// grid points are then those of their box coordinates.
bool surfaceOrientationKeepsDistances(const MatrixRec &m)
{
    // The transposed matrix times the matrix is the identity exactly when lengths are kept. The
    // test is written negated so that a NaN entry also answers false and leads to the
    // sphere-by-sphere carving.
    const MatrixRec product = matrixMultiply(matrixTranspose(m), m);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (!(std::fabs(product.m[r][c] - (r == c ? 1.0 : 0.0)) < 1e-12))
                return false;
        }
    }
    return true;
}

// Pass 3 for a bounded grid whose orientation keeps distances: a grid point
// is carved exactly when some shell point that no atom reaches lies within
// the probe radius of it, as when a probe sphere is filled around each shell
// point, but the distance to the nearest such point comes from three
// separable passes over the grid instead of one sphere per shell point.
// False (nothing done) when the distances cannot be had; the caller then
// carves sphere by sphere.
bool carveSurfaceProbeShellByDistance(const TQStructure &structure, const std::vector<int32_t> &shell,
                                      const std::vector<SurfaceAtom> &atoms, double probe, double background,
                                      IntVectorRec counts, VectorRec bbMin, VectorRec bbMax,
                                      std::vector<double> &result)
{
    const MatrixRec orientation = structure.oriMat();
    if (!surfaceOrientationKeepsDistances(orientation))
        return false;
    std::vector<double> distance;
    // One more grid of the full size is needed here. Infinity marks a point that is not a probe
    // centre; centres are set to 0 below.
    if (!TQMemoryGuard::attempt([&] { distance.assign(result.size(), std::numeric_limits<double>::infinity()); }))
        return false;
    const SurfaceAtomBins bins(atoms, probe);
    const VectorRec step = TQStructure::surfaceGridStepForBoundingBoxMin_max_counts(bbMin, bbMax, counts);
    TQConcurrent::concurrentFor(shell.size(), [&](size_t n) {
        const IntVectorRec at = TQVolumetricDataset::indicesForVoxelNumber_numVoxels(shell[n], counts);
        const VectorRec p(bbMin.x + at.x * step.x, bbMin.y + at.y * step.y, bbMin.z + at.z * step.z);
        // Shell numbers are all different, so no two iterations write the same element and plain
        // stores are enough.
        if (!bins.pointIsWithinReach(matrixTimesVector(orientation, p)))
            distance[size_t(shell[n])] = 0.0;
    });
    // Each pass adds the squared offset along its axis to the result of the pass before, so after
    // all three a point holds its full squared distance to the nearest centre. The passes must run
    // one after another; axes 2, 1 and 0 report progress of 1/3, 2/3 and 1.
    for (int axis : {2, 1, 0}) {
        // Stopped: the probe carves nothing more.
        if (!structure.progressOK())
            return true;
        surfaceGridDistancePass(distance, counts, axis, step.xyz[axis]);
        postSurfaceProgress(&structure, {{QStringLiteral("progress"), (3 - axis) / 3.0}});
    }
    const double reach = probe * probe + 1e-10;
    // Each iteration owns one x slab of the grid, so the plain writes do not collide. If no shell
    // point was a centre, the distances are still infinite and nothing is carved.
    TQConcurrent::concurrentFor(size_t(counts.x), [&](size_t i) {
        const size_t first = i * size_t(counts.y) * size_t(counts.z);
        const size_t last = first + size_t(counts.y) * size_t(counts.z);
        for (size_t n = first; n < last; ++n) {
            if (distance[n] < reach)
                result[n] = background;
        }
    });
    return true;
}

} // namespace

// The interval grows in a straight line from 0.05 without a probe to 0.2 at a probe radius of 2
// and stays there: radius 1 gives 0.125. A negative or NaN radius counts as 0.
double TQStructure::surfaceSamplingIntervalForProbeRadius(double probeRadius)
{
    const double r = probeRadius > 0.0 ? probeRadius : 0.0;
    return r < 2.0 ? 0.05 + 0.15 * r / 2.0 : 0.2;
}

// The quotient is cut down to a whole number and kept within the limits: length 10 at 0.125 gives
// 80, length 2 at 0.2 gives 25 instead of 10, and length 60 at 0.2 gives 250 instead of 300, so a
// long box is sampled more coarsely than asked. The negated test sends NaN to the minimum.
int32_t TQStructure::surfaceGridCountForLength_samplingInterval(double length, double samplingInterval)
{
    const double count = length / samplingInterval;
    if (!(count > kSurfaceGridMinimumCount))
        return kSurfaceGridMinimumCount;
    if (count >= kSurfaceGridMaximumCount)
        return kSurfaceGridMaximumCount;
    return int32_t(count);
}

// In a periodic box the point at 1 is the one at 0 again, so 50 points are 1/50 apart. In a
// bounded box both ends carry a point, so 50 points span 49 intervals. Code that turns indices
// into positions must use this step, or the fills and the carving would place the same point
// differently.
VectorRec TQStructure::surfaceGridStepForBoundingBoxMin_max_counts(VectorRec bbMin, VectorRec bbMax, IntVectorRec counts)
{
    const VectorRec extent = vectorSubtract(bbMax, bbMin);
    if (surfaceBoxIsPeriodic(bbMin, bbMax))
        return VectorRec(extent.x / counts.x, extent.y / counts.y, extent.z / counts.z);
    auto step = [](double length, int32_t count) { return count > 1 ? length / (count - 1) : 0.0; };
    return VectorRec(step(extent.x, counts.x), step(extent.y, counts.y), step(extent.z, counts.z));
}

VectorRec TQStructure::rangeExtensionFactors() const
{
    const MatrixRec g = directMetricTensor();
    // When the off-diagonal terms are all about zero the cell edges are at right angles and a
    // sphere's extent along an edge is simply its radius. Otherwise the factors widen the index
    // range of the bounded fill and the box margins.
    if (!(std::fabs(g.m12) > 1e-7 || std::fabs(g.m13) > 1e-7 || std::fabs(g.m23) > 1e-7))
        return VectorRec(1.0, 1.0, 1.0);
    const VectorRec axes[3] = {VectorRec(1, 0, 0), VectorRec(0, 1, 0), VectorRec(0, 0, 1)};
    double factor[3];
    for (int axis = 0; axis < 3; ++axis) {
        const VectorRec normal = latticeDirectionForIndices(axis == 0, axis == 1, axis == 2, g);
        factor[axis] = 1.0 / std::cos(vectorAngleDegrees(axes[axis], normal) * 0.0174532925199);
    }
    return VectorRec(factor[0], factor[1], factor[2]);
}

QHash<QString, double> TQStructure::radiiForSymbols() const
{
    QHash<QString, double> radii;
    for (const QString &symbol : arrayOfElementSymbols())
        radii.insert(symbol, TQElementLookup::vanDerWaalsRadiusForElement(symbol));
    return radii;
}

void TQStructure::showNoVisibleAtomsAlert()
{
    // May be requested from a worker thread, so the alert is moved to the main thread.
    TQMainThread::runBlockOnMainThread([] {
        TQAlerts::showAlertWithMessageText_infoText(
            QStringLiteral("All atoms hidden!"),
            QStringLiteral("Please ensure that some atoms are visible, or uncheck the \"Treat hidden atoms as voids\" "
                           "option."));
    });
}

// Stores value at the grid points inside the sphere and leaves the others untouched; parts outside
// the box are dropped, not wrapped. Several calls may run at once on one grid as long as they
// store the same value. First a range of indices is found per axis, then the exact run of points
// in each z row.
void TQStructure::fillSphereAtPoint_radius_withValue_forVoxels_counts_boundingBoxMin_boundingBoxMax(
    VectorRec centre, double radius, double value, std::span<double> grid, IntVectorRec counts, VectorRec bbMin,
    VectorRec bbMax) const
{
    const MatrixRec orientation = oriMat();
    const VectorRec c = matrixTimesVector(orientation, centre);
    const VectorRec ext = rangeExtensionFactors();
    const VectorRec step = surfaceGridStepForBoundingBoxMin_max_counts(bbMin, bbMax, counts);
    const double edges[3] = {a(), b(), this->c()};
    const double centreF[3] = {centre.x, centre.y, centre.z};
    const double extF[3] = {ext.x, ext.y, ext.z};
    const double stepF[3] = {step.x, step.y, step.z};
    const double minF[3] = {bbMin.x, bbMin.y, bbMin.z};
    const int32_t n[3] = {counts.x, counts.y, counts.z};
    int32_t first[3], end[3];
    for (int axis = 0; axis < 3; ++axis) {
        if (!(stepF[axis] > 0.0))
            return;
        // Converts the radius to box coordinates: radius 2 on an edge of 10 is 0.2 when the factor
        // is 1. One further step on both sides absorbs rounding, since the exact test follows
        // later.
        const double half = radius * extF[axis] / edges[axis];
        const double lo = centreF[axis] - half - stepF[axis];
        const double hi = centreF[axis] + half + stepF[axis];
        // Compared as doubles, so a far-away sphere never overflows an index.
        const double from = std::floor((lo - minF[axis]) / stepF[axis]);
        const double to = std::ceil((hi - minF[axis]) / stepF[axis]) + 1.0;
        first[axis] = from > 0.0 ? int32_t(std::min<double>(from, n[axis])) : 0;
        end[axis] = to < double(n[axis]) ? int32_t(std::max(to, 0.0)) : n[axis];
        if (first[axis] >= end[axis])
            return;
    }
    const auto inside = [&](int32_t i, int32_t j, int32_t k) {
        const VectorRec p(bbMin.x + i * step.x, bbMin.y + j * step.y, bbMin.z + k * step.z);
        return surfacePointIsInsideSphere(surfaceSquaredDistance(matrixTimesVector(orientation, p), c), radius);
    };
    // Along a z row the squared distance is a quadratic in k, so the points
    // inside form one run: found from the quadratic, its two ends confirmed
    // by the same test as every point, then filled without a test per point.
    const VectorRec along = matrixTimesVector(orientation, VectorRec(0.0, 0.0, step.z));
    const double a2 = vectorDot(along, along);
    const double limit = radius * radius + 1e-10;
    for (int32_t i = first[0]; i < end[0]; ++i) {
        for (int32_t j = first[1]; j < end[1]; ++j) {
            const VectorRec start = vectorSubtract(
                matrixTimesVector(orientation, VectorRec(bbMin.x + i * step.x, bbMin.y + j * step.y, bbMin.z)), c);
            int32_t lo = first[2];
            int32_t hi = end[2] - 1;
            if (a2 > 0.0) {
                // With the row's start relative to the centre, the points inside satisfy a
                // quadratic in k. For a z step of 0.2, a centre 2 above the row's start and radius
                // 1: a2 is 0.04, b is -0.4, centreK is 10, disc is 0.04 and half is 5, so the run
                // is k = 5 to 15.
                const double b = vectorDot(start, along);
                const double centreK = -b / a2;
                const double disc = b * b - a2 * (vectorDot(start, start) - limit);
                const double half = disc > 0.0 ? std::sqrt(disc) / a2 : 0.0;
                const double from = std::ceil(centreK - half);
                const double to = std::floor(centreK + half);
                lo = from > double(lo) ? int32_t(std::min(from, double(end[2]))) : lo;
                hi = to < double(hi) ? int32_t(std::max(to, double(first[2] - 1))) : hi;
                if (lo > hi) // a row that only grazes the sphere: its nearest point decides
                    lo = hi = int32_t(std::clamp(std::round(centreK), double(first[2]), double(end[2] - 1)));
            }
            // Rounding in the square root can misplace an end by a point. The four loops widen or
            // shrink the run until both ends agree with inside(); if no point passes, lo ends
            // above hi and the row stays untouched.
            while (lo > first[2] && inside(i, j, lo - 1))
                --lo;
            while (lo <= hi && !inside(i, j, lo))
                ++lo;
            while (hi + 1 < end[2] && inside(i, j, hi + 1))
                ++hi;
            while (hi >= lo && !inside(i, j, hi))
                --hi;
            double *row = grid.data() + TQVolumetricDataset::voxelIndexAtX_y_z_forRange(i, j, 0, counts);
            for (int32_t k = lo; k <= hi; ++k) {
                // Reading first avoids a store where a neighbouring sphere has already written, so
                // threads do not keep taking the same cache lines from each other.
                if (!surfaceGridHolds(row[k], value))
                    surfaceGridStore(row[k], value);
            }
        }
    }
}

// For the unit box: indices may run past either side and are wrapped on storing, so the part of a
// sphere leaving through one face enters through the opposite one.
void TQStructure::periodicFillSphereAtPoint_radius_withValue_forVoxels_counts(VectorRec centre, double radius,
                                                                              double value, std::span<double> grid,
                                                                              IntVectorRec counts) const
{
    const MatrixRec orientation = oriMat();
    const VectorRec c = matrixTimesVector(orientation, centre);
    const double edges[3] = {a(), b(), this->c()};
    const double centreF[3] = {centre.x, centre.y, centre.z};
    const int32_t n[3] = {counts.x, counts.y, counts.z};
    int64_t first[3], end[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double step = 1.0 / n[axis];
        const double half = radius / edges[axis];
        const double lo = double(n[axis]) * (centreF[axis] - half - step);
        const double hi = double(n[axis]) * (centreF[axis] + half + step);
        // A sphere wider than a few cells would repeat itself: no more than
        // three cells' worth of indices are visited.
        const double limit = 3.0 * n[axis];
        // Written negated so that NaN is refused as well as huge values; after it the conversions
        // to int64_t cannot overflow.
        if (!(std::fabs(lo) < 1e9 && std::fabs(hi) < 1e9))
            return;
        first[axis] = int64_t(std::trunc(lo));
        end[axis] = std::min<int64_t>(int64_t(std::trunc(hi)), first[axis] + int64_t(limit));
    }
    auto wrap = [](int64_t index, int32_t count) {
        // The remainder of a negative number is negative in C++, hence the correction: index -1 of
        // 50 points becomes 49.
        const int64_t r = index % count;
        return int32_t(r < 0 ? r + count : r);
    };
    for (int64_t i = first[0]; i < end[0]; ++i) {
        for (int64_t j = first[1]; j < end[1]; ++j) {
            for (int64_t k = first[2]; k < end[2]; ++k) {
                double &point = grid[size_t(TQVolumetricDataset::voxelIndexAtX_y_z_forRange(
                    wrap(i, n[0]), wrap(j, n[1]), wrap(k, n[2]), counts))];
                if (surfaceGridHolds(point, value))
                    continue;
                // The position comes from the unwrapped index. For a centre near 0, index -1 has
                // to be measured at -0.02, next to the centre, although the value is stored at
                // point 49; the wrapped position would seem almost a whole cell away.
                const VectorRec p(double(i) / n[0], double(j) / n[1], double(k) / n[2]);
                if (surfacePointIsInsideSphere(surfaceSquaredDistance(matrixTimesVector(orientation, p), c), radius))
                    surfaceGridStore(point, value);
            }
        }
    }
}

// Atoms are taken by value because they are reordered. Returns null for an empty list or when
// memory runs out. The box is a local copy, and a bounded one may shrink through cropping, so the
// dataset's plot range can be smaller than the box passed in.
std::shared_ptr<TQVolumetricDataset>
TQStructure::datasetForFilledSpace_probeRadius_samplingInterval_boundingBoxMin_max_atomCentres_count(
    bool filledSpace, double probeRadius, double samplingInterval, VectorRec bbMin, VectorRec bbMax,
    std::vector<SurfaceAtom> atoms)
{
    if (atoms.empty())
        return nullptr;
    // An interval of 0 or less (or none at all) would ask for the largest grid
    // while meaning nothing; the finest interval the drawing uses stands in.
    if (!(samplingInterval > 0.0) || !std::isfinite(samplingInterval))
        samplingInterval = surfaceSamplingIntervalForProbeRadius(0.0);
    const double probe = std::isfinite(probeRadius) ? probeRadius : 0.0;
    const bool periodic = surfaceBoxIsPeriodic(bbMin, bbMax);
    const double inside = filledSpace ? 1.0 : 0.0;
    const double background = filledSpace ? 0.0 : 1.0;
    IntVectorRec counts(surfaceGridCountForLength_samplingInterval((bbMax.x - bbMin.x) * a(), samplingInterval),
                        surfaceGridCountForLength_samplingInterval((bbMax.y - bbMin.y) * b(), samplingInterval),
                        surfaceGridCountForLength_samplingInterval((bbMax.z - bbMin.z) * this->c(), samplingInterval));
    const size_t total = size_t(gridPointCount(counts));
    // Neighbouring atoms one after another: their spheres share the grid's
    // rows, which then come from the cache. The order changes no value.
    sortSurfaceAtomsByGridBlock(atoms, bbMin, bbMax);

    std::vector<double> result;
    const bool built = TQMemoryGuard::attempt([&] {
        result.assign(total, background);
        // The bounded flag forces the fill that does not wrap, even in a periodic box. It is set
        // for the plain spheres drawn without a probe; the probe passes leave it false and wrap in
        // a periodic box.
        auto fill = [&](std::vector<double> &grid, VectorRec centre, double radius, double value, bool bounded) {
            if (periodic && !bounded)
                periodicFillSphereAtPoint_radius_withValue_forVoxels_counts(centre, radius, value, grid, counts);
            else
                fillSphereAtPoint_radius_withValue_forVoxels_counts_boundingBoxMin_boundingBoxMax(
                    centre, radius, value, grid, counts, bbMin, bbMax);
        };
        if (probe > 0.0) {
            std::vector<double> work(total, background);
            TQConcurrent::concurrentFor(atoms.size(), [&](size_t n) {
                // Pass 1 makes the spheres two sampling intervals too large, so that pass 2 leaves
                // a layer thick enough to hold grid points. For radius 1.7, probe 1.4 and interval
                // 0.155 the spheres reach 3.41, and the layer runs from 3.1 to 3.41.
                fill(work, atoms[n].fractionalPosition, atoms[n].radius + probe + 2.0 * samplingInterval, inside, false);
            });
            // The copy must be taken between the two fills: result keeps the whole enlarged volume
            // for carving, while work goes on to be hollowed out until just the shell is left.
            result = work;
            TQConcurrent::concurrentFor(atoms.size(), [&](size_t n) {
                fill(work, atoms[n].fractionalPosition, atoms[n].radius + probe, background, false);
            });
            // Both carving methods give up while progressOK() is false, so a stop left from an
            // earlier run has to be cleared before they start.
            setProgressOK(true);
            std::vector<int32_t> shell;
            for (size_t n = 0; n < total; ++n) {
                if (work[n] == inside)
                    shell.push_back(int32_t(n));
            }
            work = {};
            // The distance method is limited to bounded grids because its passes do not wrap
            // around the cell. When it declines it has not changed result, so the sphere-by-sphere
            // method can start from the same grid.
            if (periodic || !carveSurfaceProbeShellByDistance(*this, shell, atoms, probe, background, counts, bbMin,
                                                              bbMax, result))
                carveSurfaceProbeShell(*this, shell, atoms, probe, background, counts, bbMin, bbMax, result, fill);
            // A periodic grid stays whole, as its step and wrapping depend on the box being
            // exactly 0 to 1. Cropping updates counts and box together, and the dataset below
            // needs the new values of all three.
            if (!periodic)
                cropSurfaceGrid(result, counts, bbMin, bbMax);
        } else {
            TQConcurrent::concurrentFor(atoms.size(), [&](size_t n) {
                fill(result, atoms[n].fractionalPosition, atoms[n].radius, inside, true);
            });
        }
    });
    if (!built) {
        TQLog::processLog(QString::asprintf("TQStructure could not allocate a surface grid of %d x %d x %d points",
                                            counts.x, counts.y, counts.z));
        return nullptr;
    }
    atoms = {};

    auto dataset = std::make_shared<TQVolumetricDataset>();
    dataset->initWithInputData_numInputData_dataRange(std::move(result), counts, RangeRec{0.0, 1.0});
    dataset->setInputPlotRangeMin(bbMin);
    dataset->setInputPlotRangeMax(bbMax);
    dataset->setVoxelType(VoxelDataTypeBinary);
    dataset->setDisplayMode(DatasetDisplayModeIsosurfaceColour);
    dataset->setOpacity(TQUserDefaults::standardUserDefaults().doubleForKey(surfaceOpacityKey));
    // Grid values are 0 or 1, so a lower threshold of 0.5 separates the two.
    dataset->setThreshold(RangeRec{0.5, 1.0});
    return dataset;
}

std::shared_ptr<TQVolumetricDataset>
TQStructure::visualizeAperiodicSurfaceForFilledSpace_probeRadius_selectedAtomsOnly_samplingInterval_useVanDerWaalsRadii(
    bool filledSpace, double probeRadius, bool selectedAtomsOnly, double samplingInterval, bool useVanDerWaalsRadii)
{
    const QHash<QString, double> radii = useVanDerWaalsRadii ? radiiForSymbols() : QHash<QString, double>();
    const TQAtomArrayRef visible = visibleAtoms();
    if (!visible || visible->empty())
        return nullptr;
    // Repeated here although the grid builder does the same, because the margin below is already
    // computed from the interval.
    if (!(samplingInterval > 0.0) || !std::isfinite(samplingInterval))
        samplingInterval = surfaceSamplingIntervalForProbeRadius(0.0);
    const double probe = probeRadius > 0.0 && std::isfinite(probeRadius) ? probeRadius : 0.0;
    const double edges[3] = {a(), b(), this->c()};
    const MatrixRec orientation = oriMat();
    const VectorRec ext = rangeExtensionFactors();
    // Room beyond radius plus probe: 4 intervals against the 2 that pass 1 adds, so the enlarged
    // spheres stop short of the box faces. Interval 0.155 gives 0.62, while 0.05 gives 0.2 and is
    // raised to 0.25.
    const double margin = std::max(0.25, 4.0 * samplingInterval);
    VectorRec bbMin(9.99e99, 9.99e99, 9.99e99);
    VectorRec bbMax(-9.99e99, -9.99e99, -9.99e99);
    std::vector<SurfaceAtom> atoms;
    const bool gathered = TQMemoryGuard::attempt([&] {
        for (const std::shared_ptr<TQAtom> &atom : *visible) {
            if (selectedAtomsOnly && !atom->selected())
                continue;
            double radius = atom->radius();
            if (useVanDerWaalsRadii) {
                const auto found = radii.constFind(atom->principalElementSymbol());
                if (found == radii.constEnd()) {
                    TQLog::processLog(QStringLiteral("failed to find radius for atom %1").arg(atom->labelForAtomOrSite()));
                    // An element without a table entry is logged and drawn with radius 1 rather
                    // than left out, so it still takes up space.
                    radius = 1.0;
                } else {
                    radius = found.value();
                }
            }
            const VectorRec p = atom->fracCoordinates();
            // The orientation applied exactly as to the grid points, so the
            // carving compares like with like.
            atoms.push_back(SurfaceAtom{p, matrixTimesVector(orientation, p), radius});
            const double v = radius + probe + margin;
            // The reach in orthogonal units becomes a fractional half-width on each axis: 3.72 on
            // an edge of 10 with factor 1 is 0.372. The box grows to hold this block around each
            // atom taken.
            const VectorRec half(v * ext.x / edges[0], v * ext.y / edges[1], v * ext.z / edges[2]);
            bbMin = VectorRec(std::min(bbMin.x, p.x - half.x), std::min(bbMin.y, p.y - half.y),
                              std::min(bbMin.z, p.z - half.z));
            bbMax = VectorRec(std::max(bbMax.x, p.x + half.x), std::max(bbMax.y, p.y + half.y),
                              std::max(bbMax.z, p.z + half.z));
        }
    });
    if (!gathered)
        return nullptr;
    // Happens when selectedAtomsOnly is set and no visible atom is selected. The box still holds
    // its sentinel limits then and must not reach the grid builder.
    if (atoms.empty())
        return nullptr;
    auto dataset = datasetForFilledSpace_probeRadius_samplingInterval_boundingBoxMin_max_atomCentres_count(
        filledSpace, probe, samplingInterval, bbMin, bbMax, std::move(atoms));
    if (!dataset)
        return nullptr;
    const bool voxelled = TQMemoryGuard::attempt([&] {
        const std::vector<double> &grid = dataset->inputData();
        // Each grid value is copied into a voxel record in the same order, so a point keeps its
        // number. Running out of memory here gives up the whole dataset rather than returning one
        // without voxels.
        std::vector<VoxelRec> voxels(grid.size());
        for (size_t n = 0; n < grid.size(); ++n)
            voxels[n] = VoxelRec{float(grid[n]), 1, 0, {0, 0}};
        dataset->setVoxels(std::move(voxels));
    });
    if (!voxelled)
        return nullptr;
    dataset->setNumVoxels(dataset->numInputData());
    dataset->setThreshold(RangeRec{0.5, 1.0});
    // Comes after the voxels, their number and the threshold have been set, so the surface is
    // built from the finished dataset.
    dataset->createGraphicsSurface();
    postSurfaceProgress(this, {{QStringLiteral("statusMessage"), QStringLiteral("Plotting results…")}});
    return dataset;
}
