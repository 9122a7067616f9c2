#pragma once

#include <epoxy/gl.h>

#include "foundation/GLMatrix4.h"
#include "foundation/ValueRecords.h"
#include "render/engine/TQGraphicsObject.h"

#include <QSizeF>

#include <array>
#include <memory>

// The regular tetrahedron of the polyhedron style previews, laid out like a
// polyhedron prefab's faces (each face its corner loop plus a centre vertex,
// fanned into triangles, with face-vertex and face-offset textures) so that
// the polyhedron programs draw it as they draw real polyhedra.
class TQGraphicsPolyhedron : public TQGraphicsObject
{
public:
    static constexpr int kVertexCount = 16;
    static constexpr int kIndexCount = 36;
    static constexpr int kFaceCount = 4;

    TQGraphicsPolyhedron() = default;
    ~TQGraphicsPolyhedron() override;

    // Builds and uploads the mesh through the active engine.
    void init();
    static std::shared_ptr<TQGraphicsPolyhedron> create();

    // Draws the tetrahedron with the current program in the style, colour and
    // material; nothing for program 0. Leaves face culling off and no vertex
    // array bound.
    void drawTetrahedronWithStyle_color_material_shader_previewSize_graphicsEngine(int style, ColorRec color,
                                                                                  ReflectivityRec material,
                                                                                  GLuint shader, QSizeF previewSize,
                                                                                  TQPassContext &engine);

    // Logs the first pending GL error; later ones stay queued.
    static void checkGLError();

    // The mesh as uploaded: positions, per-vertex face normals (three floats
    // each), the fanned triangles and each face's first vertex plus the total.
    static std::array<float, 3 * kVertexCount> tetrahedronPositions();
    static std::array<float, 3 * kVertexCount> tetrahedronNormals();
    static std::array<GLuint, kIndexCount> tetrahedronIndices();
    static std::array<GLint, kFaceCount + 1> faceOffsets();
    // The preview's placement and mirrored orthographic projection.
    static GLMatrix4 previewModelMatrix();
    static GLMatrix4 previewProjection();

    GLuint vertexArray() const { return m_vertexArray; }
    GLuint vertexBuffer() const { return m_vertexBuffer; }
    GLuint normalBuffer() const { return m_normalBuffer; }
    GLuint elementBuffer() const { return m_elementBuffer; }
    GLuint offsetsBuffer() const { return m_offsetsBuffer; }
    GLuint vertexBufferTexture() const { return m_vertexBufferTexture; }
    GLuint offsetBufferTexture() const { return m_offsetBufferTexture; }

private:
    void setStyleInputs(GLuint shader, int style, ColorRec color) const;
    void setPlacementUniforms(GLuint shader) const;
    void setSurfaceUniforms(GLuint shader, ColorRec color, ReflectivityRec material, QSizeF previewSize) const;
    void setLightUniforms(GLuint shader) const;

    GLuint m_vertexArray = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_normalBuffer = 0;
    GLuint m_elementBuffer = 0;
    GLuint m_offsetsBuffer = 0;
    GLuint m_vertexBufferTexture = 0;
    GLuint m_offsetBufferTexture = 0;
};
