#pragma once

#include "display/TQVoxelFaceMesh.h"
#include "display/VoxelFaceRec.h"
#include "display/VoxelRec.h"
#include "foundation/ValueRecords.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// What a voxel-face isosurface is built from: the mesh of a GPU volume and the
// voxel grid behind it. Mesh point (X, Y, Z) takes its value from meshValues
// (z fastest, MX * MY * MZ floats) when the oversampling factor is 2 or more,
// else from the voxel record itself, and its visibility from voxel
// (X div f, Y div f, Z div f) in both cases.
struct TQVoxelFaceSurfaceInput {
    IntVectorRec meshDimensions;
    int32_t oversampling = 1;
    std::span<const float> meshValues;
    std::span<const VoxelRec> voxels;
    IntVectorRec voxelCounts;
    bool showAbsoluteValues = false;
    // Position of corner (i, j, k): origin + ((i - 1/2) / f) * voxelSize per axis.
    VectorRec origin;
    VectorRec voxelSize;
    // The values that map to 0 and 1 in the vertex values.
    RangeRec dataRange;
    int32_t smoothingLevel = 8;
};

// Builds the isosurface made of the faces between the mesh points inside the
// threshold band and their neighbours outside it, smooths it and gives it
// normals, values and band flags, without OpenGL. Face extraction, the
// vertex step and every smoothing pass run on all cores (one x slab, one
// corner plane, or one run of vertices, per iteration); vertices are numbered
// as the faces in slab order make them, so the result does not depend on the
// number of threads.
//
// A build that cannot get its working memory gives none after raising an
// alert (shown after the current frame, never inside it).
class TQVoxelFaceSurfaceBuilder
{
public:
    explicit TQVoxelFaceSurfaceBuilder(TQVoxelFaceSurfaceInput input);
    ~TQVoxelFaceSurfaceBuilder();
    TQVoxelFaceSurfaceBuilder(const TQVoxelFaceSurfaceBuilder &) = delete;
    TQVoxelFaceSurfaceBuilder &operator=(const TQVoxelFaceSurfaceBuilder &) = delete;

    // The whole build: the steps below in order. None when the input does not
    // describe a mesh its buffers can serve, or when memory runs out (then
    // with the alert).
    std::optional<TQVoxelFaceMesh> generateSurfaceAtThresholdMin_thresholdMax(float thresholdMin, float thresholdMax);

    // The steps, in their order, for callers that time them. Each throws
    // std::bad_alloc when memory runs out. prepareBuild stores the thresholds
    // and makes the classification arrays.
    void prepareBuild(float thresholdMin, float thresholdMax);
    // Faces, vertices, flags, values and element indices: the two steps below.
    void generateSurfacePoints();
    // The faces of every x slab (classification of the mesh points, then one
    // slab per iteration).
    void generateSurfaceFaces();
    // Vertices, their values and flags, the element indices and each vertex's
    // smoothing neighbours (TQVoxelFaceSurfaceBuilder+Vertices.cpp).
    void generateSurfaceVertices();
    // The float position buffers.
    void generateSurfaceMesh();
    void smoothSurfaceVertices();
    void generateSurfaceNormals();
    // Hands over the finished geometry and frees the working data.
    TQVoxelFaceMesh completeSurface();

    // Classification of a mesh point (see TQVoxelFaceSurfaceInput).
    // Outside the mesh: shown, band 0, not visible.
    bool canShowVoxelAtXIndex_yIndex_zIndex(int32_t x, int32_t y, int32_t z) const;
    // The mesh or voxel value, absolute when showAbsoluteValues is set.
    float valueForVoxelAtXIndex_yIndex_zIndex(int32_t x, int32_t y, int32_t z) const;
    // -1 below the lower threshold, +1 above the upper one, else 0.
    int32_t flagForVoxelAtXIndex_yIndex_zIndex(int32_t x, int32_t y, int32_t z) const;
    // Inside the mesh, shown, and within the thresholds (both included).
    bool isVoxelVisibleAtXIndex_yIndex_zIndex(int32_t x, int32_t y, int32_t z) const;

    // The four corners of the face between P and its neighbour N, in the order
    // that winds both triangles counter-clockwise seen from N; nothing when
    // P equals N.
    static void generateFaceVertices_betweenVoxel1_andVoxel2(IntVectorRec corners[4], IntVectorRec voxel1,
                                                             IntVectorRec voxel2);

    // The faces each x slab found, after generateSurfacePoints.
    const std::vector<std::vector<VoxelFaceRec>> &slabFaces() const { return m_slabFaces; }

    // Messages of the alert raised when memory runs out.
    static QString outOfMemoryMessage();
    static QString outOfMemoryInfoForDimensions(IntVectorRec meshDimensions);

private:
    struct WorkingData;
    class VertexNumbering;

    bool isInsideMesh(int32_t x, int32_t y, int32_t z) const;
    int64_t meshIndex(int32_t x, int32_t y, int32_t z) const;
    float rawValueAt(int64_t meshIndex) const;
    const VoxelRec &voxelAt(int32_t x, int32_t y, int32_t z) const;
    bool inputIsConsistent() const;
    void classifyMeshPoints();
    void extractFacesOfSlab(int32_t slab);
    // Appends the faces of the shown point (x, y, z), neighbours in step order.
    void extractFacesOfPoint(int32_t x, int32_t y, int32_t z, std::vector<VoxelFaceRec> &faces) const;
    void smoothVertexRange(std::size_t first, std::size_t last, const float *front, float *back) const;
    void raiseOutOfMemoryAlert() const;

    TQVoxelFaceSurfaceInput m_input;
    float m_thresholdMin = 0.0f;
    float m_thresholdMax = 0.0f;
    std::vector<std::vector<VoxelFaceRec>> m_slabFaces;
    std::unique_ptr<WorkingData> m_work;
};
