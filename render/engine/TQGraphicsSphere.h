#pragma once

#include <epoxy/gl.h>

#include "foundation/GLMatrix4.h"
#include "foundation/ValueRecords.h"

#include <QSizeF>
#include <QVariantMap>

#include <array>
#include <map>
#include <memory>
#include <vector>

class TQAtom;
class TQGraphicsEllipsoidPrefab;
class TQGraphicsPrefab;
struct TQGraphicsPrefabMesh;

// The unit geometry of atoms and thermal ellipsoids: prefabs keyed by a detail
// number, built once for the process's drawing path, the eight octant turns of
// cut-out ellipsoids and the fixed matrices of style previews.
//
// Detail numbers: 0 the point (atoms are shaped in the programs), 1 the whole
// ellipsoid, 2 the ellipsoid with a cut-out octant, 3 the outline, 4 the
// outline patches (4.1), 5 the equators, 6 the axes, 7 the surface octahedron
// (4.1). Made while an engine holds the busy lock: the prefabs' names go back
// to that engine. Drawing happens inside a frame, with the caller's program
// current and the prefab bound through bindAtDetail.
class TQGraphicsSphere
{
public:
    // Steps per quarter turn of the meshes built for the 3.2 path.
    static constexpr int k320Steps = 10;

    // Root initialiser: no prefabs, no matrices.
    TQGraphicsSphere();
    ~TQGraphicsSphere();
    TQGraphicsSphere(const TQGraphicsSphere &) = delete;
    TQGraphicsSphere &operator=(const TQGraphicsSphere &) = delete;

    // Fills the preview matrices and the blank atom, then builds every prefab
    // of the current drawing path.
    void init();
    static std::shared_ptr<TQGraphicsSphere> create();

    const std::map<int, std::shared_ptr<TQGraphicsPrefab>> &prefabs() const { return m_prefabs; }
    void setPrefabs(std::map<int, std::shared_ptr<TQGraphicsPrefab>> prefabs) { m_prefabs = std::move(prefabs); }
    const QVariantMap &siteInfo() const { return m_siteInfo; }
    void setSiteInfo(const QVariantMap &siteInfo) { m_siteInfo = siteInfo; }

    std::shared_ptr<TQGraphicsPrefab> prefabAtDetail(int detail) const;
    // The prefab of the detail when it is an ellipsoid prefab.
    std::shared_ptr<TQGraphicsEllipsoidPrefab> ellipsoidPrefabAtDetail(int detail) const;
    // 8 column-major 4x4 matrices one after the other; empty before they are built.
    const std::vector<float> &ellipsoidMatrices() const { return m_ellipsoidMatrices; }
    int lastShader() const { return m_lastShader; }

    const GLMatrix4 &ellipsoidPreviewMatrix() const { return m_ellipsoidPreviewMatrix; }
    const GLMatrix4 &ellipsoidPreviewRotationMatrix() const { return m_ellipsoidPreviewRotationMatrix; }
    // Column-major 3x3 matrices.
    const std::array<float, 9> &ellipsoidPreviewMatrix3() const { return m_ellipsoidPreviewMatrix3; }
    const std::array<float, 9> &ellipsoidOrthoAxes() const { return m_ellipsoidOrthoAxes; }
    const std::array<float, 9> &sphereOrthoAxes() const { return m_sphereOrthoAxes; }
    const std::array<float, 9> &polyOrthoAxes() const { return m_polyOrthoAxes; }
    // A blank atom that carries style and colour into sphere previews.
    std::shared_ptr<TQAtom> dummyAtom() const { return m_dummyAtom; }

    // --- Builders -----------------------------------------------------------

    void generateSpheres();
    void generatePointSphere();
    void generateEllipsoidMatrices();
    void generateEllipsoidAxes();
    void generateEllipsoidOctahedron();
    void generateEllipsoidEquators();
    void generateEllipsoidOutline();
    void generateEllipsoidOutlinePatches();
    void generateSurfaceOctahedron();
    void generate320EllipsoidAtDetail(int steps);
    void generate320EllispoidOutlineAtDetail(int steps);
    void generate320EllipsoidEquatorsAtDetail(int steps);
    // A latitude-longitude sphere filed under its segment count (at least 3).
    void generateSphereAtDetail(int segments);

    // --- Binding and drawing ----------------------------------------------------

    // Binds the prefab's vertex array, element buffer and vertex buffer;
    // false, binding nothing, when the detail has no prefab.
    bool bindAtDetail(int detail) const;
    // Draws count instances of the detail with the current program; fast mode
    // draws one point per instance from whatever vertex array is bound. Draws
    // nothing without a program (0).
    void drawInstances_atDetail_useFastMode_withShader(GLuint count, int detail, bool fastMode, GLuint shader) const;
    // The 4.1 band and outline patches; nothing on the 3.2 path.
    void drawEllipsoidEquatorInstances_withShader(GLuint count, GLuint shader) const;
    void drawEllipsoidOutlinePatchInstances_withShader(GLuint count, GLuint shader) const;
    void drawEllipsoidAxesInstances_withShader(GLuint count, GLuint shader) const;
    void drawEllipsoidOutlineInstances_withShader(GLuint count, GLuint shader) const;
    void drawDottedInstances_atDetail(GLuint count, int detail) const;

    // Elements of the detail's prefab (0 without one).
    GLuint elementCountAtDetail(int detail) const;
    // The eight octant turns into the program's "ellipsoidRotationMatrices".
    void setRotationMatricesUniform(GLuint shader) const;

    // Logs every pending GL error and lets drawing go on.
    static void checkGLError();

private:
    template <class Prefab>
    std::shared_ptr<Prefab> fileMesh(int detail, const TQGraphicsPrefabMesh &mesh);
    void setOctantUniforms(GLuint shader, int cutout) const;
    void fillPreviewMatrices();

    int m_lastShader = 0;
    std::vector<float> m_ellipsoidMatrices;
    GLMatrix4 m_ellipsoidPreviewMatrix;
    GLMatrix4 m_ellipsoidPreviewRotationMatrix;
    std::array<float, 9> m_ellipsoidPreviewMatrix3{};
    std::array<float, 9> m_ellipsoidOrthoAxes{};
    std::array<float, 9> m_sphereOrthoAxes{};
    std::array<float, 9> m_polyOrthoAxes{};
    std::shared_ptr<TQAtom> m_dummyAtom;
    std::map<int, std::shared_ptr<TQGraphicsPrefab>> m_prefabs;
    QVariantMap m_siteInfo;
};
