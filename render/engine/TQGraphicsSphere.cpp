/*
 * Builds the shared unit meshes and matrices that the sphere draws use. init sets the preview
 * matrices, then generateSpheres runs the builders that suit the drawing path; each takes a mesh
 * from TQGraphicsSphereGeometry and stores it through fileMesh, which creates the GL names,
 * uploads the data and files the prefab under its detail number. Everything here that makes
 * prefabs needs a current GL context. Drawing later finds the prefabs by that number, and one that
 * was not built is simply null.
 */
#include "render/engine/TQGraphicsSphere.h"

#include "model/TQAtom.h"
#include "platform/TQLog.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphicsEllipsoidPrefab.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsPrefabMesh.h"
#include "render/engine/TQGraphicsSphereGeometry.h"

namespace {

// The 3x3 part of a 4x4 matrix with its columns scaled.
std::array<float, 9> scaledColumns(const GLMatrix4 &matrix, float x, float y, float z)
{
    const float scales[3] = {x, y, z};
    std::array<float, 9> result{};
    // The result is column-major: row 1 of column 2 lands at index 3 * 2 + 1 = 7.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            result[size_t(3 * column + row)] = matrix.at(row, column) * scales[column];
    return result;
}

} // namespace

TQGraphicsSphere::TQGraphicsSphere() = default;
TQGraphicsSphere::~TQGraphicsSphere() = default;

void TQGraphicsSphere::init()
{
    m_prefabs.clear();
    m_lastShader = -1;
    m_ellipsoidMatrices.clear();
    fillPreviewMatrices();
    m_dummyAtom = TQAtom::create();
    generateSpheres();
}

std::shared_ptr<TQGraphicsSphere> TQGraphicsSphere::create()
{
    auto sphere = std::make_shared<TQGraphicsSphere>();
    sphere->init();
    return sphere;
}

void TQGraphicsSphere::fillPreviewMatrices()
{
    // Each axis set is the same rotation with its columns stretched, so a column's scale is the
    // length of that axis. The ellipsoid's first axis is longer than the other two (1.8 against
    // 1.3), while the sphere's are equal.
    m_ellipsoidPreviewMatrix = TQGraphicsSphereGeometry::previewRotationMatrix();
    m_ellipsoidPreviewRotationMatrix = glMatrixIdentity();
    m_ellipsoidPreviewMatrix3 = scaledColumns(m_ellipsoidPreviewMatrix, 1.0f, 1.0f, 1.0f);
    m_ellipsoidOrthoAxes = scaledColumns(m_ellipsoidPreviewMatrix, 1.8f, 1.3f, 1.3f);
    m_sphereOrthoAxes = scaledColumns(m_ellipsoidPreviewMatrix, 1.2f, 1.2f, 1.2f);
    m_polyOrthoAxes = scaledColumns(m_ellipsoidPreviewMatrix, 0.6f, 0.4f, 0.4f);
}

std::shared_ptr<TQGraphicsPrefab> TQGraphicsSphere::prefabAtDetail(int detail) const
{
    // A lookup with find leaves the map alone, where operator[] would add an empty prefab for an
    // unknown detail.
    const auto found = m_prefabs.find(detail);
    return found == m_prefabs.end() ? nullptr : found->second;
}

std::shared_ptr<TQGraphicsEllipsoidPrefab> TQGraphicsSphere::ellipsoidPrefabAtDetail(int detail) const
{
    // Null both when the detail is absent and when it holds a plain prefab, as detail 0 does.
    return std::dynamic_pointer_cast<TQGraphicsEllipsoidPrefab>(prefabAtDetail(detail));
}

// The order matters: the upload fills names that must already be stored in the prefab. A mesh
// without indexes gets no element buffer, which drawDottedInstances_atDetail later tests for.
template <class Prefab>
std::shared_ptr<Prefab> TQGraphicsSphere::fileMesh(int detail, const TQGraphicsPrefabMesh &mesh)
{
    auto prefab = std::make_shared<Prefab>();
    prefab->init();
    makePrefabNames(*prefab, !mesh.indices.empty());
    uploadPrefabMesh(*prefab, mesh);
    // Replaces an earlier prefab of the same detail; the old one lives on while someone else still
    // holds it.
    m_prefabs[detail] = prefab;
    return prefab;
}

// Details 0 and 6 and the octant matrices serve both paths. The 3.2 path adds 1, 2, 3 and 5 as
// ready-made meshes; the other adds 1 to 5 and 7. On 3.2, details 4 and 7 therefore have no
// prefab.
void TQGraphicsSphere::generateSpheres()
{
    generatePointSphere();
    generateEllipsoidMatrices();
    generateEllipsoidAxes();
    if (TQDrawingPath::use320Profile()) {
        generate320EllipsoidAtDetail(k320Steps);
        generate320EllispoidOutlineAtDetail(k320Steps);
        generate320EllipsoidEquatorsAtDetail(k320Steps);
        return;
    }
    generateEllipsoidOctahedron();
    generateEllipsoidEquators();
    generateEllipsoidOutline();
    generateEllipsoidOutlinePatches();
    generateSurfaceOctahedron();
}

void TQGraphicsSphere::generatePointSphere()
{
    fileMesh<TQGraphicsPrefab>(0, TQGraphicsSphereGeometry::pointMesh());
}

void TQGraphicsSphere::generateEllipsoidMatrices()
{
    // Cleared first so that a repeated call does not append a second set. The upload takes the
    // first 128 floats, in the order the geometry gives the matrices.
    m_ellipsoidMatrices.clear();
    for (const GLMatrix4 &matrix : TQGraphicsSphereGeometry::octantRotationMatrices())
        m_ellipsoidMatrices.insert(m_ellipsoidMatrices.end(), std::begin(matrix.m), std::end(matrix.m));
}

void TQGraphicsSphere::generateEllipsoidAxes()
{
    fileMesh<TQGraphicsEllipsoidPrefab>(6, TQGraphicsSphereGeometry::ellipsoidAxesMesh());
}

void TQGraphicsSphere::generateEllipsoidOctahedron()
{
    // No body or cut-out counts are set here: on this path drawInstances works them out from
    // numberOfElements.
    fileMesh<TQGraphicsEllipsoidPrefab>(1, TQGraphicsSphereGeometry::octahedronMesh(false));
    fileMesh<TQGraphicsEllipsoidPrefab>(2, TQGraphicsSphereGeometry::octahedronMesh(true));
}

void TQGraphicsSphere::generateEllipsoidEquators()
{
    fileMesh<TQGraphicsEllipsoidPrefab>(5, TQGraphicsSphereGeometry::equatorPatchMesh());
}

void TQGraphicsSphere::generateEllipsoidOutline()
{
    fileMesh<TQGraphicsEllipsoidPrefab>(3, TQGraphicsSphereGeometry::outlineCircleMesh());
}

void TQGraphicsSphere::generateEllipsoidOutlinePatches()
{
    fileMesh<TQGraphicsEllipsoidPrefab>(4, TQGraphicsSphereGeometry::outlinePatchMesh());
}

void TQGraphicsSphere::generateSurfaceOctahedron()
{
    // The same mesh as detail 1 but with its own vertex array, so attributes set up for one do not
    // disturb the other.
    fileMesh<TQGraphicsEllipsoidPrefab>(7, TQGraphicsSphereGeometry::octahedronMesh(false));
}

void TQGraphicsSphere::generate320EllipsoidAtDetail(int steps)
{
    if (steps < 1)
        return;
    auto cutout = fileMesh<TQGraphicsEllipsoidPrefab>(2, TQGraphicsSphereGeometry::ellipsoid320Mesh(steps, true));
    // The count must come from the same steps as the mesh, because the cut-out faces are found
    // only by their place at the end. With 100 indexes of which 30 are cut-out, the body is 70 and
    // the faces start at index 70.
    const GLuint cutoutCount = TQGraphicsSphereGeometry::ellipsoid320CutoutIndexCount(steps);
    cutout->setCutoutTriangles(cutoutCount);
    cutout->setBodyTriangles(cutout->numberOfElements() - cutoutCount);

    auto whole = fileMesh<TQGraphicsEllipsoidPrefab>(1, TQGraphicsSphereGeometry::ellipsoid320Mesh(steps, false));
    // The 3.2 draw of detail 1 takes its count from bodyTriangles, so the whole mesh is entered as
    // body.
    whole->setBodyTriangles(whole->numberOfElements());
    whole->setCutoutTriangles(0);
}

void TQGraphicsSphere::generate320EllispoidOutlineAtDetail(int steps)
{
    if (steps >= 1)
        fileMesh<TQGraphicsEllipsoidPrefab>(3, TQGraphicsSphereGeometry::ellipsoid320OutlineMesh(steps));
}

void TQGraphicsSphere::generate320EllipsoidEquatorsAtDetail(int steps)
{
    if (steps >= 1)
        fileMesh<TQGraphicsEllipsoidPrefab>(5, TQGraphicsSphereGeometry::ellipsoid320EquatorsMesh(steps));
}

void TQGraphicsSphere::generateSphereAtDetail(int segments)
{
    // Fewer than three segments cannot enclose an area, so nothing is filed.
    if (segments < 3)
        return;
    auto sphere = fileMesh<TQGraphicsPrefab>(segments, TQGraphicsSphereGeometry::latitudeLongitudeSphereMesh(segments));
    sphere->setDetailLevel(segments);
}

void TQGraphicsSphere::checkGLError()
{
    // GL can hold several error flags and each call returns and clears one, so the loop runs until
    // none is left.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        TQLog::processLog(QStringLiteral("TQGraphicsSphere detected an OpenGL error: %1")
                              .arg(TQGLChecks::translateGLError(error)));
    }
}
