// One point per shown voxel, with its normalised value, for the point-cloud
// programs; and the voxel values as a 3-D texture of grey levels.
#include "render/scene/TQGraphicsVolume.h"

#include "display/TQVolumetricDataset.h"
#include "foundation/VectorMath.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"
#include "render/scene/TQVolumeWorkingMemory.h"

#include "platform/TQLog.h"

#include <algorithm>
#include <cmath>

// Finds the position of voxel (0, 0, 0) for the point cloud and for the surface build. A
// non-periodic grid starts at its own data box; a periodic one starts near the plot minimum, so
// the result then depends on m_plotRangeMin being set beforehand.
VectorRec TQGraphicsVolume::pointCloudOrigin() const
{
    if (!m_isPeriodic)
        return m_rawVoxelRangeMin;
    // The first grid multiple at or above the plot minimum, per axis.
    VectorRec origin;
    for (int axis = 0; axis < 3; ++axis) {
        const double s = m_voxelSize.xyz[axis];
        const double p = m_plotRangeMin.xyz[axis];
        // A zero voxel size on an axis would make the division below meaningless, so the plot
        // minimum itself serves as the origin.
        if (s == 0.0) {
            origin.xyz[axis] = p;
            continue;
        }
        // With s = 0.2 and p = -0.5 the floor gives -3, so o = -0.6; that lies below p, and one
        // more step gives -0.4. A p that is already a multiple stays where it is.
        double o = std::floor(p / s) * s;
        if (o < p)
            o += s;
        origin.xyz[axis] = o;
    }
    return origin;
}

// Works in two passes: the first settles the index box and an upper bound on the points, the
// second writes the visible voxels inside that box. Both arrays can so be allocated once, before
// any point is written.
void TQGraphicsVolume::generatePointCloudFromRangeMin_toRangeMax(VectorRec plotRangeMin, VectorRec plotRangeMax)
{
    // Stored before the engine check, because pointCloudOrigin and textureBytes read the plot
    // range too and need no engine for it.
    m_plotRangeMin = plotRangeMin;
    m_plotRangeMax = plotRangeMax;
    const std::shared_ptr<TQPassContext> engine = creator();
    if (!engine)
        return;
    if (m_VAO == 0)
        engine->glNames().generateVertexArrays_count(&m_VAO, 1);
    glBindVertexArray(m_VAO);
    // The two buffers are made as a pair and reused by later calls. An intensity buffer without
    // its vertex buffer is handed back first, so its name is not lost when a new one is generated.
    if (m_pointCloudVertexBuffer == 0) {
        engine->glNames().generateBuffers_count(&m_pointCloudVertexBuffer, 1);
        if (m_pointCloudIntensityBuffer != 0) {
            engine->glNames().destroyBuffer(m_pointCloudIntensityBuffer);
            m_pointCloudIntensityBuffer = 0;
        }
        engine->glNames().generateBuffers_count(&m_pointCloudIntensityBuffer, 1);
    }

    const IntVectorRec n = m_dimensions;
    // voxelAt goes through the row index, so a grid that has not been aligned counts as having no
    // points.
    const bool hasGrid = gridPointCount(n) > 0 && isAligned();
    int64_t shown = 0;
    if (!hasGrid) {
        m_minIndices = n;
        m_maxIndices = IntVectorRec(0, 0, 0);
    } else if (m_isPeriodic) {
        m_minIndices = IntVectorRec(0, 0, 0);
        m_maxIndices = IntVectorRec(n.x - 1, n.y - 1, n.z - 1);
        // An upper bound only: hidden voxels are still skipped when the points are written, and
        // the arrays are cut to size afterwards.
        shown = gridPointCount(n);
    } else {
        // The box starts inverted, minimum at n and maximum at 0, so that the first visible voxel
        // sets both ends on each axis. If (2, 1, 0) and (1, 3, 0) are the visible ones, it becomes
        // (1, 1, 0) to (2, 3, 0).
        m_minIndices = n;
        m_maxIndices = IntVectorRec(0, 0, 0);
        for (int32_t i = 0; i < n.x; ++i)
            for (int32_t j = 0; j < n.y; ++j)
                for (int32_t k = 0; k < n.z; ++k) {
                    if (voxelAt(i, j, k).visible == 0)
                        continue;
                    ++shown;
                    const int32_t at[3] = {i, j, k};
                    for (int axis = 0; axis < 3; ++axis) {
                        m_minIndices.xyz[axis] = std::min(m_minIndices.xyz[axis], at[axis]);
                        m_maxIndices.xyz[axis] = std::max(m_maxIndices.xyz[axis], at[axis]);
                    }
                }
    }
    const VectorRec origin = pointCloudOrigin();
    // With nothing shown the indices keep their inverted start, so on an axis with a positive
    // voxel size the range minimum comes out above the maximum.
    for (int axis = 0; axis < 3; ++axis) {
        m_visibleVoxelRangeMin.xyz[axis] = origin.xyz[axis] + m_minIndices.xyz[axis] * m_voxelSize.xyz[axis];
        m_visibleVoxelRangeMax.xyz[axis] = origin.xyz[axis] + m_maxIndices.xyz[axis] * m_voxelSize.xyz[axis];
    }
    if (shown == 0)
        return; // the vertex array stays bound and the buffers keep what they hold

    std::optional<std::vector<float>> positions =
        TQVolumeWorkingMemory::allocate<float>(std::size_t(shown) * 3, "point cloud");
    // Asked for only when the positions were granted, so one shortage does not lead to a second
    // request.
    std::optional<std::vector<float>> intensities =
        positions ? TQVolumeWorkingMemory::allocate<float>(std::size_t(shown), "point cloud") : std::nullopt;
    if (!positions || !intensities) {
        glBindVertexArray(0);
        return;
    }
    std::size_t written = 0;
    for (int32_t i = m_minIndices.x; i <= m_maxIndices.x; ++i)
        for (int32_t j = m_minIndices.y; j <= m_maxIndices.y; ++j)
            for (int32_t k = m_minIndices.z; k <= m_maxIndices.z; ++k) {
                const VoxelRec &voxel = voxelAt(i, j, k);
                // The box can enclose hidden voxels as well, so visibility is tested again here.
                if (voxel.visible == 0)
                    continue;
                (*positions)[3 * written] = float(origin.x + i * m_voxelSize.x);
                (*positions)[3 * written + 1] = float(origin.y + j * m_voxelSize.y);
                (*positions)[3 * written + 2] = float(origin.z + k * m_voxelSize.z);
                (*intensities)[written] = normalisedValue(voxel.value);
                ++written;
            }
    // Trims the periodic case, where space was taken for the whole grid. With 1000 voxels of which
    // 400 are visible, 1200 position floats and 400 intensities remain.
    positions->resize(3 * written);
    intensities->resize(written);
    uploadPointCloud(*positions, *intensities);
}

void TQGraphicsVolume::uploadPointCloud(const std::vector<float> &positions, const std::vector<float> &intensities)
{
    // Taken from the intensities because there is one per point, against three position floats.
    // The read-back methods cap their results with this count.
    m_numberOfPoints = int64_t(intensities.size());
    glBindBuffer(GL_ARRAY_BUFFER, m_pointCloudVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(float)), positions.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m_pointCloudIntensityBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(intensities.size() * sizeof(float)), intensities.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

// Makes one grey byte per texel, t running with z fastest like the voxel buffer. A periodic grid
// is copied voxel for voxel, while a non-periodic one is resampled from the data box onto the plot
// range.
std::optional<std::vector<uint8_t>> TQGraphicsVolume::textureBytes() const
{
    const int64_t count = gridPointCount(m_dimensions);
    if (count <= 0 || !isAligned())
        return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes =
        TQVolumeWorkingMemory::allocate<uint8_t>(std::size_t(count), "volume texture");
    if (!bytes)
        return std::nullopt;
    const VoxelRec *voxels = m_voxels->data();
    for (int64_t t = 0; t < count; ++t) {
        int64_t source = t;
        if (!m_isPeriodic) {
            // Texel t stands for its point of the plot range; it shows the
            // voxel there when the point lies inside the data box.
            const VectorRec point = TQVolumetricDataset::pointForVoxelNumber_numVoxels_voxelRangeMin_voxelRangeMax(
                int32_t(t), m_dimensions, m_plotRangeMin, m_plotRangeMax);
            // A point outside the data box gets -1, which the bounds test below turns into byte 0,
            // the same grey as the minimum of the data range.
            source = pointInBox(point, m_rawVoxelRangeMin, m_rawVoxelRangeMax)
                         ? TQVolumetricDataset::voxelNumberForPoint_numVoxels_voxelRangeMin_voxelRangeMax(
                               point, m_dimensions, m_rawVoxelRangeMin, m_rawVoxelRangeMax)
                         : -1;
        }
        (*bytes)[std::size_t(t)] = source >= 0 && source < count ? texelByteForValue(voxels[source].value) : 0;
    }
    return bytes;
}

GLuint TQGraphicsVolume::glTexture()
{
    // A failed attempt leaves the name at 0, so the next request tries again.
    if (m_textureObject == 0)
        generate3DTexture();
    return m_textureObject;
}

GLuint TQGraphicsVolume::generate3DTexture()
{
    const std::shared_ptr<TQPassContext> engine = creator();
    if (!engine)
        return 0;
    const int maximumSize = TQDrawingPath::maximum3DTextureSize();
    // A limit that is not positive is taken as unknown and skips the test.
    if (maximumSize > 0 && std::max({m_dimensions.x, m_dimensions.y, m_dimensions.z}) > maximumSize) {
        TQLog::processLog(QStringLiteral("TQGraphicsVolume - the grid is larger than the largest 3-D texture"));
        return 0;
    }
    const std::optional<std::vector<uint8_t>> grey = textureBytes();
    if (!grey)
        return 0;
    std::optional<std::vector<uint8_t>> rgba = TQVolumeWorkingMemory::allocate<uint8_t>(grey->size() * 4, "volume texture");
    if (!rgba)
        return 0;
    // A grey level g becomes (g, g, g, g), so alpha follows the value too and byte 0 is fully
    // transparent as well as black.
    for (std::size_t t = 0; t < grey->size(); ++t)
        std::fill_n(rgba->begin() + std::ptrdiff_t(4 * t), 4, (*grey)[t]);
    engine->glNames().generateTextures_count(&m_textureObject, 1);
    glBindTexture(GL_TEXTURE_3D, m_textureObject);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Width is the z count and depth the x count, because GL expects the fastest-running index
    // first. Texture coordinate S therefore runs along z and R along x.
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, m_dimensions.z, m_dimensions.y, m_dimensions.x, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba->data());
    // Back to GL's default, since this is context state that other uploads share.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return m_textureObject;
}
