/*
 * Sets up a volume from its voxel buffer, derives the oversampled mesh size, and builds the
 * isosurface from them. Initialisation fixes the grid and mesh dimensions without touching GL;
 * alignVolume then builds the row index that voxel access, mesh interpolation and the surface
 * build require. A surface build interpolates the mesh, hands it with the voxels to the face
 * builder, uploads the result into a fresh section and drops the mesh again. The value mapping at
 * the end is shared by the point cloud and the texture. GL names are given back on destruction.
 */
#include "render/scene/TQGraphicsVolume.h"

#include "display/TQVoxelFaceSurfaceBuilder.h"
#include "render/engine/TQPassContext.h"
#include "render/scene/TQVolumeWorkingMemory.h"

#include <cmath>

TQGraphicsVolume::~TQGraphicsVolume()
{
    discardCrystalVolume();
    releaseNames();
}

void TQGraphicsVolume::init()
{
    m_isPeriodic = true;
    m_showAbsoluteValues = false;
    m_useOverlap = false;
    m_smoothingLevel = 8;
    m_oversampleAmount = 1;
    m_meshDimensions = IntVectorRec(0, 0, 0);
    m_meshValues.reset();
}

void TQGraphicsVolume::initWithVoxels_counts_dataRange_size_plotRangeMin_max_periodic_absoluteValues_oversampling(
    std::shared_ptr<const std::vector<VoxelRec>> voxels, IntVectorRec counts, RangeRec dataRange, VectorRec voxelSize,
    VectorRec rangeMin, VectorRec rangeMax, bool periodic, bool absoluteValues, bool oversampling)
{
    // A null buffer is replaced by an empty one, so the comparison below can read its size without
    // a test.
    m_voxels = voxels ? std::move(voxels) : std::make_shared<const std::vector<VoxelRec>>();
    // A grid that does not describe its buffer exactly is treated as empty,
    // so no index ever reads past the buffer.
    const int64_t points = gridPointCount(counts);
    m_dimensions = points > 0 && std::size_t(points) == m_voxels->size() ? counts : IntVectorRec(0, 0, 0);
    m_dataRange = dataRange;
    m_voxelSize = voxelSize;
    m_rawVoxelRangeMin = rangeMin;
    m_rawVoxelRangeMax = rangeMax;
    m_isPeriodic = periodic;
    m_showAbsoluteValues = absoluteValues;
    m_numberOfVertices = 0;
    m_numberOfTriangles = 0;
    m_useOverlap = false;
    m_smoothingLevel = 8;
    m_textureObject = 0;
    // Has to come after m_dimensions is set, since the factor and the mesh size are computed from
    // it.
    calculateMeshWithOversampling(oversampling);
}

std::shared_ptr<TQGraphicsVolume> TQGraphicsVolume::createWithRequest(const TQGraphicsVolumeRequest &request)
{
    auto volume = std::make_shared<TQGraphicsVolume>();
    volume->initWithVoxels_counts_dataRange_size_plotRangeMin_max_periodic_absoluteValues_oversampling(
        request.voxels, request.counts, request.dataRange, request.voxelSize, request.inputRangeMin,
        request.inputRangeMax, request.periodic, request.absoluteValues, request.oversampling);
    return volume;
}

TQGraphicsVolumeBuilder TQGraphicsVolume::builder()
{
    return [](const TQGraphicsVolumeRequest &request) -> std::shared_ptr<TQGraphicsVolumeInterface> {
        return createWithRequest(request);
    };
}

void TQGraphicsVolume::setCreator(const std::shared_ptr<TQPassContext> &engine)
{
    TQGraphicsObject::setCreator(engine);
}

// Picks a factor that shrinks as the grid grows, judged by the sum of the three counts. A sum of
// 69 gives 200 / 23 = 8, a sum of 150 gives 200 / 50 = 4, and a sum of 299 gives 200 / 99 = 2.
// Smaller grids are held at 8, and beyond 299 there is no oversampling.
int32_t TQGraphicsVolume::oversamplingFactorForCounts(IntVectorRec counts, bool oversampling)
{
    const int32_t sum = counts.x + counts.y + counts.z;
    if (!oversampling || sum < 3 || sum > 299)
        return 1;
    if (sum <= 68)
        return 8;
    return 200 / (sum / 3);
}

void TQGraphicsVolume::calculateMeshWithOversampling(bool oversampling)
{
    m_oversampleAmount = oversamplingFactorForCounts(m_dimensions, oversampling);
    const int32_t f = m_oversampleAmount;
    // The nodes stay in the mesh with f - 1 values between neighbours: 10 voxels at factor 8 give
    // 8 * 9 + 1 = 73. Factor 1 gives the grid itself, and an empty axis stays 0.
    const auto meshCount = [f](int32_t n) { return n > 0 ? f * (n - 1) + 1 : 0; };
    m_meshDimensions = IntVectorRec(meshCount(m_dimensions.x), meshCount(m_dimensions.y), meshCount(m_dimensions.z));
    m_meshValues.reset();
}

void TQGraphicsVolume::alignVolume()
{
    // Dropped first, so that an empty grid or a failed allocation leaves isAligned false instead
    // of keeping an old index.
    discardCrystalVolume();
    if (gridPointCount(m_dimensions) <= 0)
        return;
    const std::size_t rows = std::size_t(m_dimensions.x) * std::size_t(m_dimensions.y);
    std::optional<std::vector<const VoxelRec *>> index =
        TQVolumeWorkingMemory::allocate<const VoxelRec *>(rows, "row index of the voxel grid");
    if (!index)
        return;
    const VoxelRec *first = m_voxels->data();
    // Row i * ny + j starts nz records after the one before it. The pointers lead into the buffer
    // held by m_voxels and are valid only as long as that buffer is.
    for (std::size_t row = 0; row < rows; ++row)
        (*index)[row] = first + row * std::size_t(m_dimensions.z);
    m_crystalVolume = std::move(*index);
}

void TQGraphicsVolume::discardCrystalVolume()
{
    m_crystalVolume.clear();
    m_crystalVolume.shrink_to_fit();
    // The mesh values were interpolated through this index, so they go with it.
    discardMeshValues();
}

void TQGraphicsVolume::setActivePrefab(std::shared_ptr<TQSurfaceSection> section)
{
    m_activePrefab = std::move(section);
    m_numberOfTriangles = m_activePrefab ? m_activePrefab->numberOfTriangles() : 0;
    m_numberOfVertices = m_activePrefab ? m_activePrefab->numberOfVertices() / 3 : 0;
}

void TQGraphicsVolume::generateSurfaceAtThresholdMin_thresholdMax(float thresholdMin, float thresholdMax)
{
    m_thresholdMin = thresholdMin;
    m_thresholdMax = thresholdMax;
    const std::shared_ptr<TQPassContext> engine = creator();
    if (!engine || !isAligned())
        return;
    // The old surface goes first: its names return to the engine whatever
    // the new build finds.
    const std::shared_ptr<TQSurfaceSection> section = TQSurfaceSection::createWithCreator(engine);
    // Also resets the triangle and vertex counts to those of the new section. If the mesh cannot
    // be had, this section stays active without an upload.
    setActivePrefab(section);
    if (!bicubicGenerateMeshValues())
        return;
    TQVoxelFaceSurfaceInput input;
    input.meshDimensions = m_meshDimensions;
    input.oversampling = m_oversampleAmount;
    // Below factor 2 no mesh values are made, and the builder gets only the voxels.
    if (m_meshValues)
        input.meshValues = *m_meshValues;
    input.voxels = *m_voxels;
    input.voxelCounts = m_dimensions;
    input.showAbsoluteValues = m_showAbsoluteValues;
    // For a periodic grid this reads the plot minimum stored by
    // generatePointCloudFromRangeMin_toRangeMax, so that call has to come first for the surface to
    // line up with the points.
    input.origin = pointCloudOrigin();
    input.voxelSize = m_voxelSize;
    input.dataRange = m_dataRange;
    input.smoothingLevel = m_smoothingLevel;
    std::optional<TQVoxelFaceMesh> mesh =
        TQVoxelFaceSurfaceBuilder(input).generateSurfaceAtThresholdMin_thresholdMax(thresholdMin, thresholdMax);
    // Needed only while the surface is built; the next build interpolates them afresh.
    discardMeshValues();
    if (mesh && !mesh->isEmpty())
        uploadSurface(*mesh, *section);
    // Set a second time because the counts are copied from the section, and the upload has
    // happened since the first call.
    setActivePrefab(section);
}

void TQGraphicsVolume::uploadSurface(const TQVoxelFaceMesh &mesh, TQSurfaceSection &section)
{
    section.uploadVertices_normals_values_flags_indices(mesh.vertexPositions, mesh.vertexNormals, mesh.vertexValues,
                                                        mesh.vertexFlags, mesh.elementIndices);
}

float TQGraphicsVolume::shownValue(const VoxelRec &voxel) const
{
    return m_showAbsoluteValues ? std::fabs(voxel.value) : voxel.value;
}

// For a data range of -2 to 6, a value of 2 gives 4 / 8 = 0.5; with absolute values on, -4 is
// taken as 4 and gives 0.75. Nothing is clamped here, so 8 gives 1.25.
float TQGraphicsVolume::normalisedValue(float value) const
{
    const float shown = m_showAbsoluteValues ? std::fabs(value) : value;
    const float width = float(m_dataRange.max - m_dataRange.min);
    // Constant data has a range without width: every value is its minimum.
    if (!(width > 0.0f) || !std::isfinite(width))
        return 0.0f;
    return float((double(shown) - m_dataRange.min) / double(width));
}

uint8_t TQGraphicsVolume::texelByteForValue(float value) const
{
    const float u = normalisedValue(value);
    if (!(u > 0.0f)) // also not-a-number
        return 0;
    if (u >= 1.0f)
        return 255;
    // Truncation takes 0.5 to 127 (from 127.5), and only values at or above the range maximum
    // reach 255.
    return uint8_t(u * 255.0f);
}

void TQGraphicsVolume::releaseNames()
{
    m_activePrefab.reset();
    releaseVertexArray(m_VAO);
    releaseBuffer(m_pointCloudVertexBuffer);
    releaseBuffer(m_pointCloudIntensityBuffer);
    releaseTexture(m_textureObject);
}
