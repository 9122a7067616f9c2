/*
 * Turns a grid of voxel values into a mesh around the points whose value lies between two
 * thresholds. Mesh points become one-byte codes, the codes yield faces per x slab, the faces yield
 * shared vertices, and these are smoothed, given normals and moved into the result. The steps pass
 * their data through m_work and m_slabFaces, so they work only in the order that
 * generateSurfaceAtThresholdMin_thresholdMax runs them. The parallel loops write only to elements
 * owned by their own slab or vertex run and so need no locks. A build that yields no mesh for want
 * of memory drops its working data and posts an alert.
 */
#include "display/TQVoxelFaceSurfaceBuilder+WorkingData.h"

#include "foundation/TQAlerts.h"
#include "platform/TQConcurrent.h"
#include "platform/TQMainThread.h"
#include "platform/TQMemoryGuard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

// Per mesh point, computed once a build so extraction reads one byte per
// neighbour instead of classifying it again.
constexpr uint8_t kVoxelFaceShown = 1;
// Set only for a point that is shown and has a value within the thresholds, so it implies
// kVoxelFaceShown. The two bits below depend on the value alone and are set for hidden points too.
constexpr uint8_t kVoxelFaceVisible = 2;
constexpr uint8_t kVoxelFaceBelow = 4;
constexpr uint8_t kVoxelFaceAbove = 8;
// A neighbour outside the mesh: shown, band 0, not visible.
constexpr uint8_t kVoxelFaceOutsideCode = kVoxelFaceShown;
// A row whose points are not all of one kind.
constexpr uint8_t kVoxelFaceMixedRow = 0xFF;

// A point that is NaN has neither bit and counts as band 0, like a point within the thresholds;
// only kVoxelFaceVisible tells the two apart.
int32_t voxelFaceBandOfCode(uint8_t code)
{
    if (code & kVoxelFaceBelow)
        return -1;
    if (code & kVoxelFaceAbove)
        return 1;
    return 0;
}

// Neighbour steps in the order faces are looked for.
constexpr int32_t kVoxelFaceSteps[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

// Vertices per smoothing iteration: enough work to outweigh the hand-over.
constexpr std::size_t kVoxelFaceSmoothingRun = 4096;

} // namespace

TQVoxelFaceSurfaceBuilder::TQVoxelFaceSurfaceBuilder(TQVoxelFaceSurfaceInput input)
    : m_input(input)
{
    // Mesh indices are divided by this factor to find their voxel, so it must not be zero. A
    // factor of 1 means that mesh points and voxels coincide.
    m_input.oversampling = std::max(1, m_input.oversampling);
}

// Defaulted here, where WorkingData is a complete type, because destroying m_work has to delete
// one.
TQVoxelFaceSurfaceBuilder::~TQVoxelFaceSurfaceBuilder() = default;

QString TQVoxelFaceSurfaceBuilder::outOfMemoryMessage()
{
    return QStringLiteral("Not enough memory for the isosurface");
}

QString TQVoxelFaceSurfaceBuilder::outOfMemoryInfoForDimensions(IntVectorRec meshDimensions)
{
    return QString::asprintf("The isosurface of the %d x %d x %d grid could not be built: its working memory could "
                             "not be allocated.",
                             meshDimensions.x, meshDimensions.y, meshDimensions.z);
}

void TQVoxelFaceSurfaceBuilder::raiseOutOfMemoryAlert() const
{
    // Builds run inside a frame; a modal alert there would spin a loop while
    // the frame holds the busy lock, so it waits for the frame to end.
    const QString info = outOfMemoryInfoForDimensions(m_input.meshDimensions);
    // The block holds its own copy of the text and no pointer to the builder, which may be gone by
    // the time the block runs.
    TQMainThread::runBlockOnMainThreadLater(
        [info] { TQAlerts::showAlertWithMessageText_infoText(outOfMemoryMessage(), info); });
}

// Gives no value in two cases: inconsistent input, which raises no alert, and a failed build,
// which does. Thresholds that no face results from are not a failure; they give a mesh for which
// isEmpty() is true.
std::optional<TQVoxelFaceMesh> TQVoxelFaceSurfaceBuilder::generateSurfaceAtThresholdMin_thresholdMax(float thresholdMin,
                                                                                                    float thresholdMax)
{
    if (!inputIsConsistent())
        return std::nullopt;
    std::optional<TQVoxelFaceMesh> surface = TQMemoryGuard::attempt([&] {
        prepareBuild(thresholdMin, thresholdMax);
        generateSurfacePoints();
        generateSurfaceMesh();
        smoothSurfaceVertices();
        generateSurfaceNormals();
        return completeSurface();
    });
    // A step may have stopped halfway, so its partial results are dropped before the alert is
    // queued. After a success completeSurface has already released m_work.
    if (!surface) {
        m_work.reset();
        m_slabFaces.clear();
        raiseOutOfMemoryAlert();
    }
    return surface;
}

bool TQVoxelFaceSurfaceBuilder::inputIsConsistent() const
{
    const IntVectorRec mesh = m_input.meshDimensions;
    const IntVectorRec counts = m_input.voxelCounts;
    const int32_t f = m_input.oversampling;
    if (mesh.x <= 0 || mesh.y <= 0 || mesh.z <= 0 || counts.x <= 0 || counts.y <= 0 || counts.z <= 0)
        return false;
    // The products are taken in 64 bits: 2048 x 2048 x 2048 voxels are 8589934592, more than an
    // int32_t holds.
    if (int64_t(m_input.voxels.size()) != int64_t(counts.x) * counts.y * counts.z)
        return false;
    // Every mesh point must fall on a voxel.
    if ((mesh.x - 1) / f >= counts.x || (mesh.y - 1) / f >= counts.y || (mesh.z - 1) / f >= counts.z)
        return false;
    const int64_t points = int64_t(mesh.x) * mesh.y * mesh.z;
    // Only an oversampled mesh reads meshValues, one value per mesh point. With a factor of 1 the
    // values come from the voxels and meshValues may have any size.
    return f >= 2 ? int64_t(m_input.meshValues.size()) == points : true;
}

bool TQVoxelFaceSurfaceBuilder::isInsideMesh(int32_t x, int32_t y, int32_t z) const
{
    const IntVectorRec mesh = m_input.meshDimensions;
    return x >= 0 && y >= 0 && z >= 0 && x < mesh.x && y < mesh.y && z < mesh.z;
}

// z runs fastest, then y, then x. In a 4 x 3 x 5 mesh the point (1, 2, 3) has index 3 + 5 * (2 + 3
// * 1) = 28. The coordinates are not checked here, so callers test isInsideMesh first where a
// point may lie outside.
int64_t TQVoxelFaceSurfaceBuilder::meshIndex(int32_t x, int32_t y, int32_t z) const
{
    const IntVectorRec mesh = m_input.meshDimensions;
    return z + int64_t(mesh.z) * (y + int64_t(mesh.y) * x);
}

// Integer division maps a mesh point to the voxel that covers it: with a factor of 2, points 4 and
// 5 both give voxel 2. The point must be inside the mesh.
const VoxelRec &TQVoxelFaceSurfaceBuilder::voxelAt(int32_t x, int32_t y, int32_t z) const
{
    const int32_t f = m_input.oversampling;
    const IntVectorRec counts = m_input.voxelCounts;
    return m_input.voxels[size_t(z / f + int64_t(counts.z) * (y / f + int64_t(counts.y) * (x / f)))];
}

// Returns the signed value even when absolute values are shown. The vertex step relies on this to
// recover the sign of a face's value.
float TQVoxelFaceSurfaceBuilder::rawValueAt(int64_t index) const
{
    if (m_input.oversampling >= 2)
        return m_input.meshValues[size_t(index)];
    return m_input.voxels[size_t(index)].value;
}

// Points outside the mesh count as shown, in agreement with kVoxelFaceOutsideCode.
bool TQVoxelFaceSurfaceBuilder::canShowVoxelAtXIndex_yIndex_zIndex(int32_t x, int32_t y, int32_t z) const
{
    return !isInsideMesh(x, y, z) || voxelAt(x, y, z).visible != 0;
}

float TQVoxelFaceSurfaceBuilder::valueForVoxelAtXIndex_yIndex_zIndex(int32_t x, int32_t y, int32_t z) const
{
    const float value = rawValueAt(meshIndex(x, y, z));
    return m_input.showAbsoluteValues ? std::fabs(value) : value;
}

// Both thresholds belong to the band: a value equal to either gives 0. So does a NaN, for which
// both comparisons are false. The result matches the band bits that classifyMeshPoints stores.
int32_t TQVoxelFaceSurfaceBuilder::flagForVoxelAtXIndex_yIndex_zIndex(int32_t x, int32_t y, int32_t z) const
{
    if (!isInsideMesh(x, y, z))
        return 0;
    const float value = valueForVoxelAtXIndex_yIndex_zIndex(x, y, z);
    if (value < m_thresholdMin)
        return -1;
    if (value > m_thresholdMax)
        return 1;
    return 0;
}

bool TQVoxelFaceSurfaceBuilder::isVoxelVisibleAtXIndex_yIndex_zIndex(int32_t x, int32_t y, int32_t z) const
{
    if (!isInsideMesh(x, y, z) || voxelAt(x, y, z).visible == 0)
        return false;
    const float value = valueForVoxelAtXIndex_yIndex_zIndex(x, y, z);
    // A NaN fails these comparisons, so it is not visible although its flag is 0.
    return m_thresholdMin <= value && value <= m_thresholdMax;
}

void TQVoxelFaceSurfaceBuilder::prepareBuild(float thresholdMin, float thresholdMax)
{
    m_thresholdMin = thresholdMin;
    m_thresholdMax = thresholdMax;
    m_slabFaces.clear();
    m_work = std::make_unique<WorkingData>();
    const IntVectorRec mesh = m_input.meshDimensions;
    // Corner keys within a plane, and vertex numbers, are 32-bit.
    const int64_t cornersPerPlane = (int64_t(mesh.y) + 1) * (int64_t(mesh.z) + 1);
    // Each plane table holds three 32-bit entries per corner, so the limit of 1431655765 corners
    // keeps the entry count within 32 bits too. A larger grid is reported in the same way as a
    // failed allocation.
    if (cornersPerPlane <= 0 || cornersPerPlane > int64_t(std::numeric_limits<uint32_t>::max() / 3))
        throw std::bad_alloc();
    m_work->pointCodes.resize(size_t(int64_t(mesh.x) * mesh.y * mesh.z));
    m_work->rowCodes.resize(size_t(int64_t(mesh.x) * mesh.y));
    // An empty range, min above max, which is also what a mesh without vertices ends up with.
    m_work->meshRangeMin = IntVectorRec(2147483647, 2147483647, 2147483647);
    m_work->meshRangeMax = IntVectorRec(-2147483647, -2147483647, -2147483647);
}

void TQVoxelFaceSurfaceBuilder::classifyMeshPoints()
{
    const IntVectorRec mesh = m_input.meshDimensions;
    uint8_t *codes = m_work->pointCodes.data();
    uint8_t *rowCodes = m_work->rowCodes.data();
    const int32_t f = m_input.oversampling;
    const float low = m_thresholdMin;
    const float high = m_thresholdMax;
    const bool absolute = m_input.showAbsoluteValues;
    // Branch-free: a point is shown, in the band (shown, not a NaN), below
    // the band or above it.
    const auto classify = [low, high, absolute](uint8_t visible, float value) -> uint8_t {
        // With absolute values a strongly negative value lands above the band.
        // generateSurfaceVertices later turns the flag of a face back to -1 when the value of its
        // point is negative.
        if (absolute)
            value = std::fabs(value);
        const uint8_t shown = visible != 0;
        const uint8_t below = value < low;
        // Masking with !below keeps the two band bits exclusive even when low exceeds high; the
        // test order in flagForVoxelAtXIndex_yIndex_zIndex has the same effect.
        const uint8_t above = uint8_t(value > high) & uint8_t(!below);
        // value == value is false only for a NaN, which fails both threshold tests and would
        // otherwise pass as in the band.
        const uint8_t inBand = uint8_t(!(below | above)) & uint8_t(value == value) & shown;
        // With thresholds 0.2 and 0.8, a shown 0.5 gives 1 | 2 = 3, a shown 0.9 gives 1 | 8 = 9
        // and a hidden 0.1 gives 4.
        return uint8_t(shown * kVoxelFaceShown | inBand * kVoxelFaceVisible | below * kVoxelFaceBelow |
                       above * kVoxelFaceAbove);
    };
    TQConcurrent::concurrentFor(size_t(mesh.x), [&](size_t slab) {
        const auto x = int32_t(slab);
        for (int32_t y = 0; y < mesh.y; ++y) {
            const int64_t index = meshIndex(x, y, 0);
            uint8_t *out = codes + index;
            if (f == 1) {
                // Without oversampling a mesh point is its own voxel.
                const VoxelRec *voxels = &m_input.voxels[size_t(index)];
                for (int32_t z = 0; z < mesh.z; ++z)
                    out[z] = classify(voxels[z].visible, voxels[z].value);
            } else {
                // f mesh points share each voxel's visibility.
                const VoxelRec *voxels = &voxelAt(x, y, 0);
                const float *values = &m_input.meshValues[size_t(index)];
                // z counts mesh points and c the voxels under them. The inner loop also tests z
                // because the last voxel may be covered only in part: with f = 3 and mesh.z = 7,
                // voxels 0 and 1 supply three points each and voxel 2 one.
                for (int32_t z = 0, c = 0; z < mesh.z; ++c) {
                    const uint8_t visible = voxels[c].visible;
                    for (int32_t r = 0; r < f && z < mesh.z; ++r, ++z)
                        out[z] = classify(visible, values[z]);
                }
            }
            // A row of one kind throughout lets the extraction skip it.
            uint8_t same = 1;
            for (int32_t z = 1; z < mesh.z; ++z)
                same &= uint8_t(out[z] == out[0]);
            // Real codes use only the four lowest bits, so the mixed mark of 0xFF cannot be
            // mistaken for one.
            rowCodes[size_t(x) * size_t(mesh.y) + size_t(y)] = same ? out[0] : kVoxelFaceMixedRow;
        }
    });
}

// Appends the faces between one point and its six neighbours. The point must be shown, as the code
// does not test it again; extractFacesOfSlab filters the points beforehand.
void TQVoxelFaceSurfaceBuilder::extractFacesOfPoint(int32_t x, int32_t y, int32_t z,
                                                    std::vector<VoxelFaceRec> &faces) const
{
    const uint8_t *codes = m_work->pointCodes.data();
    const uint8_t code = codes[meshIndex(x, y, z)];
    const int32_t bandP = voxelFaceBandOfCode(code);
    for (const auto &step : kVoxelFaceSteps) {
        const int32_t nx = x + step[0], ny = y + step[1], nz = z + step[2];
        const bool inside = isInsideMesh(nx, ny, nz);
        // The index may only be formed for a neighbour inside the mesh; at a border it would name
        // some other point or leave the array.
        const uint8_t codeN = inside ? codes[meshIndex(nx, ny, nz)] : kVoxelFaceOutsideCode;
        // If this point is out of the band, the visible neighbour makes the face between them when
        // its own turn comes, so the face is not added twice. If both are visible there is nothing
        // to separate.
        if (codeN & kVoxelFaceVisible)
            continue;
        const int32_t bandN = voxelFaceBandOfCode(codeN);
        // A band-0 point gets a face towards hidden points, other bands and the outside, which
        // closes the surface at the mesh border. An out-of-band point gets one only towards an
        // inside neighbour of another band, so a shown point above the band has no face at the
        // border. Shown points below and above that touch each make a face, one from either side.
        const bool face =
            bandP == 0 ? !((codeN & kVoxelFaceShown) && inside && bandN == 0) : (bandN != bandP && inside);
        // The face carries the band of the neighbour, not of the point itself: an in-band point
        // next to one above the threshold gives flag 1.
        if (face)
            faces.push_back(VoxelFaceRec{x, y, z, nx, ny, nz, bandN});
    }
}

void TQVoxelFaceSurfaceBuilder::extractFacesOfSlab(int32_t slab)
{
    const IntVectorRec mesh = m_input.meshDimensions;
    const uint8_t *codes = m_work->pointCodes.data();
    const uint8_t *rowCodes = m_work->rowCodes.data();
    const auto rowCode = [&](int32_t x, int32_t y) { return rowCodes[size_t(x) * size_t(mesh.y) + size_t(y)]; };
    std::vector<VoxelFaceRec> faces;
    // Index distances to the neighbours in y and x. They hold only for inner points: with mesh.z =
    // 5, one step past z = 4 is z = 0 of the next row. The shortcuts below therefore test innerRow
    // before they look at neighbours.
    const int64_t strideY = mesh.z;
    const int64_t strideX = int64_t(mesh.y) * mesh.z;
    const bool innerSlab = slab > 0 && slab < mesh.x - 1;
    for (int32_t y = 0; y < mesh.y; ++y) {
        const bool innerRow = innerSlab && y > 0 && y < mesh.y - 1;
        const uint8_t kind = rowCode(slab, y);
        if (kind != kVoxelFaceMixedRow) {
            // Only shown points have faces.
            if (!(kind & kVoxelFaceShown))
                continue;
            // Among four rows of the same kind only the row's two ends can
            // meet anything else (the outside of the mesh).
            if (innerRow && rowCode(slab - 1, y) == kind && rowCode(slab + 1, y) == kind &&
                rowCode(slab, y - 1) == kind && rowCode(slab, y + 1) == kind) {
                extractFacesOfPoint(slab, y, 0, faces);
                // In a mesh one point deep both ends are the same point, whose faces would
                // otherwise be added twice.
                if (mesh.z > 1)
                    extractFacesOfPoint(slab, y, mesh.z - 1, faces);
                continue;
            }
        }
        for (int32_t z = 0; z < mesh.z; ++z) {
            const int64_t index = meshIndex(slab, y, z);
            const uint8_t code = codes[index];
            if (!(code & kVoxelFaceShown))
                continue;
            // Most points sit among neighbours of their own kind, which gives
            // no face whatever the kind.
            if (innerRow && z > 0 && z < mesh.z - 1 && codes[index - 1] == code && codes[index + 1] == code &&
                codes[index - strideY] == code && codes[index + strideY] == code &&
                codes[index - strideX] == code && codes[index + strideX] == code)
                continue;
            extractFacesOfPoint(slab, y, z, faces);
        }
    }
    // Growth by push_back leaves spare capacity, and the lists of all slabs are held together
    // through the vertex step.
    faces.shrink_to_fit();
    m_slabFaces[size_t(slab)] = std::move(faces);
}

// A point fills the cell between corners x and x + 1, likewise in y and z, so corners run from 0
// to the mesh size inclusive. From voxel (2, 3, 4) to (3, 3, 4) all four corners have x = 3. Their
// order sets the winding: split as (c0, c2, c1) and (c2, c0, c3) by the vertex step, both
// triangles are counter-clockwise seen from voxel2. Changing one order means changing the other.
void TQVoxelFaceSurfaceBuilder::generateFaceVertices_betweenVoxel1_andVoxel2(IntVectorRec corners[4],
                                                                             IntVectorRec voxel1,
                                                                             IntVectorRec voxel2)
{
    const int32_t x = voxel1.x, y = voxel1.y, z = voxel1.z;
    auto set = [corners](IntVectorRec c0, IntVectorRec c1, IntVectorRec c2, IntVectorRec c3) {
        corners[0] = c0;
        corners[1] = c1;
        corners[2] = c2;
        corners[3] = c3;
    };
    auto c = [](int32_t i, int32_t j, int32_t k) { return IntVectorRec(i, j, k); };
    if (voxel2.x != x) {
        if (voxel2.x < x)
            set(c(x, y, z), c(x, y + 1, z), c(x, y + 1, z + 1), c(x, y, z + 1));
        else
            set(c(x + 1, y + 1, z), c(x + 1, y, z), c(x + 1, y, z + 1), c(x + 1, y + 1, z + 1));
    } else if (voxel2.y != y) {
        if (voxel2.y < y)
            set(c(x, y, z + 1), c(x + 1, y, z + 1), c(x + 1, y, z), c(x, y, z));
        else
            set(c(x, y + 1, z), c(x + 1, y + 1, z), c(x + 1, y + 1, z + 1), c(x, y + 1, z + 1));
    } else if (voxel2.z != z) {
        if (voxel2.z < z)
            set(c(x + 1, y, z), c(x + 1, y + 1, z), c(x, y + 1, z), c(x, y, z));
        else
            set(c(x, y, z + 1), c(x, y + 1, z + 1), c(x + 1, y + 1, z + 1), c(x + 1, y, z + 1));
    }
}

void TQVoxelFaceSurfaceBuilder::generateSurfacePoints()
{
    generateSurfaceFaces();
    generateSurfaceVertices();
}

void TQVoxelFaceSurfaceBuilder::generateSurfaceFaces()
{
    const IntVectorRec mesh = m_input.meshDimensions;
    classifyMeshPoints();
    // Every slab gets its list before the loop starts, so the threads fill existing elements and
    // the outer vector never grows under them.
    m_slabFaces.assign(size_t(mesh.x), {});
    TQConcurrent::concurrentFor(size_t(mesh.x), [this](size_t slab) { extractFacesOfSlab(int32_t(slab)); });
    m_work->pointCodes = {};
    m_work->rowCodes = {};
}

void TQVoxelFaceSurfaceBuilder::generateSurfaceMesh()
{
    WorkingData &work = *m_work;
    // Both buffers get their full size here. The front one must hold real positions because with a
    // smoothing level of zero it becomes the result as it is; the back one is overwritten by each
    // pass.
    work.vertexDataOne = work.originalVertexData;
    work.vertexDataTwo = work.originalVertexData;
    work.frontIsOne = true;
}

// Reads only front and writes only back, so a vertex never sees a neighbour already moved in the
// same pass and the result does not depend on how the vertices are split into runs.
void TQVoxelFaceSurfaceBuilder::smoothVertexRange(size_t first, size_t last, const float *front, float *back) const
{
    const WorkingData &work = *m_work;
    const IntVectorRec mesh = m_input.meshDimensions;
    const int32_t limits[3] = {mesh.x, mesh.y, mesh.z};
    const float *original = work.originalVertexData.data();
    for (size_t v = first; v < last; ++v) {
        const IntVectorRec corner = work.vertexCorners[v];
        const int32_t at[3] = {corner.x, corner.y, corner.z};
        // A corner on the mesh's outer face keeps that coordinate: the same
        // rule at both ends of every axis, so a mirrored field smooths into a
        // mirrored surface.
        float weight[3];
        // With a limit of 4, corners 1 to 3 may move along the axis while 0 and 4 get weight 0.
        // Their sum then stays their own coordinate and their count stays 1.
        for (int axis = 0; axis < 3; ++axis)
            weight[axis] = (at[axis] > 0 && at[axis] < limits[axis]) ? 1.0f : 0.0f;
        // The vertex counts as one of the averaged points, which also keeps the divisor at 1 or
        // more when it has no neighbours.
        float sum[3] = {front[3 * v], front[3 * v + 1], front[3 * v + 2]};
        float count[3] = {1.0f, 1.0f, 1.0f};
        const uint32_t *neighbours = &work.neighbours[6 * v];
        for (int n = 0; n < 6; ++n) {
            if (neighbours[n] == 0)
                continue;
            const float *u = front + 3 * size_t(neighbours[n] - 1);
            for (int c = 0; c < 3; ++c) {
                sum[c] += weight[c] * u[c];
                count[c] += weight[c];
            }
        }
        for (int c = 0; c < 3; ++c) {
            // The limit is measured from the original position, not from the previous pass, so no
            // number of passes moves a vertex further than 0.5 along an axis. An original and
            // current 2.0 with neighbours at 2.0 and 5.0 averages to 3.0; the displacement of 1.0
            // is cut to 0.5 and the result is 2.5.
            const float displacement = std::clamp(sum[c] / count[c] - original[3 * v + c], -0.5f, 0.5f);
            back[3 * v + c] = original[3 * v + c] + displacement;
        }
    }
}

void TQVoxelFaceSurfaceBuilder::smoothSurfaceVertices()
{
    WorkingData &work = *m_work;
    const size_t vertices = work.vertexFlags.size();
    // Rounded up so that a partial run is kept: 10000 vertices give 14095 / 4096 = 3 runs, the
    // last covering vertices 8192 to 9999.
    const size_t runs = (vertices + kVoxelFaceSmoothingRun - 1) / kVoxelFaceSmoothingRun;
    for (int32_t pass = 0; pass < m_input.smoothingLevel; ++pass) {
        const float *front = work.front().data();
        float *back = work.back().data();
        TQConcurrent::concurrentFor(runs, [&](size_t run) {
            const size_t first = run * kVoxelFaceSmoothingRun;
            smoothVertexRange(first, std::min(vertices, first + kVoxelFaceSmoothingRun), front, back);
        });
        // Swapped between passes, so the next one reads what this one wrote and front() holds the
        // newest positions after the last.
        work.frontIsOne = !work.frontIsOne;
    }
}

void TQVoxelFaceSurfaceBuilder::generateSurfaceNormals()
{
    WorkingData &work = *m_work;
    const std::vector<float> &positions = work.front();
    const size_t vertices = work.vertexFlags.size();
    std::vector<float> sums(3 * vertices, 0.0f);
    const std::vector<uint32_t> &indices = work.allFaceIndices;
    // Runs on one thread because neighbouring triangles add to the same vertex sums.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const float *a = &positions[3 * size_t(indices[t])];
        const float *b = &positions[3 * size_t(indices[t + 1])];
        const float *c = &positions[3 * size_t(indices[t + 2])];
        const float ba[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float bc[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
        // The product of b - a and b - c points away from the side on which the triangle is
        // counter-clockwise, hence into the shown region. For a = (0, 0, 0), b = (1, 1, 0), c =
        // (0, 1, 0), counter-clockwise seen from +z, it is (0, 0, -1).
        float n[3] = {ba[1] * bc[2] - ba[2] * bc[1], ba[2] * bc[0] - ba[0] * bc[2], ba[0] * bc[1] - ba[1] * bc[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle that smoothing flattened to nothing has no direction.
        if (!(length > 0.0f))
            continue;
        for (uint32_t vertex : {indices[t], indices[t + 1], indices[t + 2]}) {
            // Dividing by the length first gives each triangle the same say in the vertex normal,
            // whatever its area.
            for (int axis = 0; axis < 3; ++axis)
                sums[3 * size_t(vertex) + axis] += n[axis] / length;
        }
    }
    for (size_t v = 0; v < vertices; ++v) {
        float *n = &sums[3 * v];
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // The sum is also zero when every triangle at the vertex was skipped above.
        if (length > 0.0f) {
            n[0] /= length;
            n[1] /= length;
            n[2] /= length;
        } else {
            // Opposite faces cancelled: any unit vector keeps the shading finite.
            n[0] = 0.0f;
            n[1] = 0.0f;
            n[2] = 1.0f;
        }
    }
    work.vertexNormals = std::move(sums);
}

// Has to be the last step: it moves the arrays out of the working data and then releases it.
TQVoxelFaceMesh TQVoxelFaceSurfaceBuilder::completeSurface()
{
    WorkingData &work = *m_work;
    TQVoxelFaceMesh mesh;
    const size_t vertices = work.vertexFlags.size();
    const float minimum = float(m_input.dataRange.min);
    const float width = float(m_input.dataRange.max) - minimum;
    mesh.vertexValues.resize(vertices);
    for (size_t v = 0; v < vertices; ++v) {
        // The divisor is at least 1, since a vertex is made only for a face that is then counted
        // on it. The sums hold signed values even when absolute values are shown.
        const float average = work.valueSums[v] / float(work.faceCounts[v]);
        // A constant dataset has no width to spread its values over.
        mesh.vertexValues[v] = width != 0.0f ? (average - minimum) / width : 0.0f;
    }
    // The last pass decides which of the two buffers is the front one, so the choice is left to
    // front().
    mesh.vertexPositions = std::move(work.front());
    mesh.vertexNormals = std::move(work.vertexNormals);
    mesh.vertexFlags = std::move(work.vertexFlags);
    mesh.elementIndices = std::move(work.allFaceIndices);
    mesh.meshRangeMin = work.meshRangeMin;
    mesh.meshRangeMax = work.meshRangeMax;
    m_work.reset();
    return mesh;
}
