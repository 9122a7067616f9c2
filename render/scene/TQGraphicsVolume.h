#pragma once

#include "display/TQGraphicsVolumeInterface.h"
#include "display/TQVoxelFaceMesh.h"
#include "render/engine/TQGraphicsObject.h"
#include "render/scene/TQSurfaceSection.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class TQStructure;

// The drawing side of one volumetric dataset: the interpolated mesh of its
// values, its isosurface (a TQSurfaceSection), its point cloud and its 3-D
// texture. Built from the dataset's voxel buffer (shared, never copied)
// without GL; GL names are made only once the dataset has handed over the
// creator engine, and they go back to that engine when the volume goes.
//
// Main thread only once completed; the mesh interpolation runs its passes on
// all cores.
class TQGraphicsVolume : public TQGraphicsObject, public TQGraphicsVolumeInterface
{
public:
    TQGraphicsVolume() = default;
    ~TQGraphicsVolume() override;

    // A volume with no grid: periodic, oversampling 1, mesh (0, 0, 0).
    void init();
    void initWithVoxels_counts_dataRange_size_plotRangeMin_max_periodic_absoluteValues_oversampling(
        std::shared_ptr<const std::vector<VoxelRec>> voxels, IntVectorRec counts, RangeRec dataRange,
        VectorRec voxelSize, VectorRec rangeMin, VectorRec rangeMax, bool periodic, bool absoluteValues,
        bool oversampling);
    static std::shared_ptr<TQGraphicsVolume> createWithRequest(const TQGraphicsVolumeRequest &request);
    // What a dataset calls to build its drawing side.
    static TQGraphicsVolumeBuilder builder();

    // --- Completion (TQGraphicsVolumeInterface) -------------------------------

    void setCreator(const std::shared_ptr<TQPassContext> &engine) override;
    std::shared_ptr<TQPassContext> creator() const override { return TQGraphicsObject::creator(); }
    // Builds the row index of the voxel buffer. A grid whose index cannot be
    // had is left without one (alerted) and draws nothing.
    void alignVolume() override;
    void generatePointCloudFromRangeMin_toRangeMax(VectorRec plotRangeMin, VectorRec plotRangeMax) override;
    void generateSurfaceAtThresholdMin_thresholdMax(float thresholdMin, float thresholdMax) override;
    int32_t oversampleAmount() const override { return m_oversampleAmount; }

    // --- Mesh -------------------------------------------------------------------

    // The oversampling factor of a grid with (nx, ny, nz) voxels.
    static int32_t oversamplingFactorForCounts(IntVectorRec counts, bool oversampling);
    void calculateMeshWithOversampling(bool oversampling);
    IntVectorRec meshDimensions() const { return m_meshDimensions; }
    IntVectorRec dimensions() const { return m_dimensions; }
    void discardCrystalVolume();
    bool isAligned() const { return !m_crystalVolume.empty(); }
    // The voxel record (i, j, k) through the row index; alignVolume first.
    const VoxelRec &voxelAt(int32_t i, int32_t j, int32_t k) const { return m_crystalVolume[std::size_t(i) * std::size_t(m_dimensions.y) + std::size_t(j)][k]; }

    void generateMeshValues();
    // Fills the mesh values in three separable passes (x, y, z); nothing when
    // the factor is below 2. False when the mesh could not be had (alerted).
    bool bicubicGenerateMeshValues();
    void bilinearGenerateMeshValues();
    void discardMeshValues();
    bool hasMeshValues() const { return m_meshValues.has_value(); }
    // The mesh values, z fastest; empty without them.
    std::span<const float> meshValues() const
    {
        return m_meshValues ? std::span<const float>(*m_meshValues) : std::span<const float>();
    }
    // The mesh value at (X, Y, Z) (mesh values present).
    float meshValueAt(int32_t x, int32_t y, int32_t z) const;
    // A cubic Hermite segment with Catmull-Rom tangents (one-sided at the
    // ends): x below 0 is the first interval, above 1 the last.
    static double bicubicInterpolateForFraction_nodalValues(double x, double w0, double w1, double w2, double w3);
    // The f - 1 values between neighbouring nodes of one axis, nodes in
    // place: nodes.size() == m gives f*(m-1)+1 values. Nodes are never read
    // outside the axis.
    static std::vector<float> interpolateAxis(const std::vector<float> &nodes, int32_t factor);

    // --- Point cloud ------------------------------------------------------------

    int64_t numberOfPoints() const { return m_numberOfPoints; }
    GLuint VAO() const { return m_VAO; }
    GLuint pointCloudVertexBuffer() const { return m_pointCloudVertexBuffer; }
    GLuint pointCloudIntensityBuffer() const { return m_pointCloudIntensityBuffer; }
    IntVectorRec minIndices() const { return m_minIndices; }
    IntVectorRec maxIndices() const { return m_maxIndices; }
    VectorRec visibleVoxelRangeMin() const { return m_visibleVoxelRangeMin; }
    VectorRec visibleVoxelRangeMax() const { return m_visibleVoxelRangeMax; }
    VectorRec plotRangeMin() const { return m_plotRangeMin; }
    VectorRec plotRangeMax() const { return m_plotRangeMax; }

    // A value as the point cloud, the surface and the texture show it:
    // (v - min)/(max - min) of the data range, v made absolute when asked.
    // A range without width (constant data) maps every value to 0.
    float normalisedValue(float value) const;
    // The texel byte of a value: the normalised value clamped into 0..1
    // (not-a-number giving 0), times 255, truncated.
    uint8_t texelByteForValue(float value) const;

    // --- 3-D texture ------------------------------------------------------------

    // The texture, made on the first request; 0 when it could not be made.
    GLuint glTexture();
    GLuint generate3DTexture();
    // One byte per voxel in texel order (x slowest, z fastest); none when
    // the working array cannot be had (alerted).
    std::optional<std::vector<uint8_t>> textureBytes() const;

    // --- Surface ----------------------------------------------------------------

    // The current isosurface section; none before the first surface build.
    const std::shared_ptr<TQSurfaceSection> &activePrefab() const { return m_activePrefab; }
    // Replaces the section (the old one hands its names back).
    void setActivePrefab(std::shared_ptr<TQSurfaceSection> section);
    float thresholdMin() const { return m_thresholdMin; }
    float thresholdMax() const { return m_thresholdMax; }

    // --- Read-back (TQGraphicsVolume+ReadBack.cpp) ------------------------------

    // Copies of the uploaded buffers, empty when there is none. The surface:
    // three floats of position per vertex, three of normal (pointing away
    // from the shown region), one normalised value; its element indices each
    // twice in a row (as line pairs), or three times. The point cloud: three
    // floats of position and one intensity per point. Binds the array buffer
    // and leaves it unbound.
    std::vector<float> getVertices() const;
    std::vector<float> getNormals() const;
    std::vector<float> getTexCoordinates() const;
    std::vector<uint32_t> getIndices() const;
    std::vector<uint32_t> getIndicesWithTexCoords() const;
    std::vector<float> getPoints() const;
    std::vector<float> getIntensities() const;

    // --- Drawing (the volume renderer makes the program current) ---------------

    void drawPointCloudWithShader_forStructure(GLuint program, const TQStructure *structure);
    // Draws with back faces culled and leaves face culling as it found it.
    void drawSurfaceWithShader_forStructure(GLuint program, const TQStructure *structure);
    static void checkGLError();

    // --- Plain properties ---------------------------------------------------------

    bool isPeriodic() const { return m_isPeriodic; }
    void setIsPeriodic(bool periodic) { m_isPeriodic = periodic; }
    bool showAbsoluteValues() const { return m_showAbsoluteValues; }
    void setShowAbsoluteValues(bool show) { m_showAbsoluteValues = show; }
    int32_t smoothingLevel() const { return m_smoothingLevel; }
    void setSmoothingLevel(int32_t level) { m_smoothingLevel = level; }
    bool useOverlap() const { return m_useOverlap; }
    void setUseOverlap(bool use) { m_useOverlap = use; }
    float radiusFraction() const { return m_radiusFraction; }
    void setRadiusFraction(float fraction) { m_radiusFraction = fraction; }
    RangeRec dataRange() const { return m_dataRange; }
    VectorRec voxelSize() const { return m_voxelSize; }
    VectorRec rawVoxelRangeMin() const { return m_rawVoxelRangeMin; }
    VectorRec rawVoxelRangeMax() const { return m_rawVoxelRangeMax; }

private:
    // The surface's element indices as uploaded, up to its index count.
    std::vector<uint32_t> elementIndices() const;
    void releaseNames();
    void uploadSurface(const TQVoxelFaceMesh &mesh, TQSurfaceSection &section);
    void setStructureUniforms(GLuint program, const TQStructure *structure);
    VectorRec pointCloudOrigin() const;
    // Value of voxel (i, j, k) as shown (absolute when asked).
    float shownValue(const VoxelRec &voxel) const;
    void uploadPointCloud(const std::vector<float> &positions, const std::vector<float> &intensities);
    void interpolateMeshAlongX(std::vector<float> &mesh) const;
    void interpolateMeshAlongY(std::vector<float> &mesh) const;
    void interpolateMeshAlongZ(std::vector<float> &mesh) const;
    std::size_t meshIndex(int32_t x, int32_t y, int32_t z) const
    {
        return (std::size_t(x) * std::size_t(m_meshDimensions.y) + std::size_t(y)) * std::size_t(m_meshDimensions.z) +
               std::size_t(z);
    }

    std::shared_ptr<const std::vector<VoxelRec>> m_voxels;
    IntVectorRec m_dimensions;
    IntVectorRec m_meshDimensions;
    int32_t m_oversampleAmount = 1;
    // Row index into the voxel buffer: [i * ny + j] is the z-row (i, j).
    std::vector<const VoxelRec *> m_crystalVolume;
    std::optional<std::vector<float>> m_meshValues;
    std::shared_ptr<TQSurfaceSection> m_activePrefab;
    int64_t m_numberOfVertices = 0;
    int64_t m_numberOfTriangles = 0;
    float m_thresholdMin = 0.0f;
    float m_thresholdMax = 0.0f;
    RangeRec m_dataRange;
    VectorRec m_voxelSize;
    VectorRec m_rawVoxelRangeMin;
    VectorRec m_rawVoxelRangeMax;
    VectorRec m_plotRangeMin;
    VectorRec m_plotRangeMax;
    IntVectorRec m_minIndices;
    IntVectorRec m_maxIndices;
    VectorRec m_visibleVoxelRangeMin;
    VectorRec m_visibleVoxelRangeMax;
    GLuint m_VAO = 0;
    GLuint m_pointCloudVertexBuffer = 0;
    GLuint m_pointCloudIntensityBuffer = 0;
    int64_t m_numberOfPoints = 0;
    GLuint m_textureObject = 0;
    bool m_isPeriodic = true;
    bool m_showAbsoluteValues = false;
    int32_t m_smoothingLevel = 8;
    bool m_useOverlap = false;
    float m_radiusFraction = 0.0f;
};
