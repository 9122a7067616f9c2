#pragma once

#include <epoxy/gl.h>

#include "render/engine/TQGraphicsObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class TQPassContext;
class TQStructure;

// The GPU mesh of one structure's surface: positions, normals and colours
// per vertex (three floats each), and 32-bit indices of its triangles and of
// its lines. The names go back to the engine that was active at creation.
class TQGraphicsSurfaceBuffers : public TQGraphicsObject
{
public:
    TQGraphicsSurfaceBuffers() = default;
    ~TQGraphicsSurfaceBuffers() override;

    // One vertex array and five buffers from the active engine; counts 0.
    void init();
    static std::shared_ptr<TQGraphicsSurfaceBuffers> create();

    // Fills the five buffers. Nothing is uploaded (and false is answered)
    // when the three vertex arrays differ in length, are not whole vectors,
    // hold a non-finite number, or an index points past the vertices.
    bool uploadVertices_normals_colors_triangles_lines(const std::vector<float> &vertices,
                                                      const std::vector<float> &normals,
                                                      const std::vector<float> &colors,
                                                      const std::vector<std::uint32_t> &triangles,
                                                      const std::vector<std::uint32_t> &lines);
    // Whether the arrays make a mesh that can be drawn safely (see upload).
    static bool isValidMesh(const std::vector<float> &vertices, const std::vector<float> &normals,
                            const std::vector<float> &colors, const std::vector<std::uint32_t> &triangles,
                            const std::vector<std::uint32_t> &lines);

    // Hands the names back to the creator and zeroes names and counts.
    void clear();

    GLuint vertexArray() const { return m_vertexArray; }
    void setVertexArray(GLuint name) { m_vertexArray = name; }
    GLuint vertexBuffer() const { return m_vertexBuffer; }
    void setVertexBuffer(GLuint name) { m_vertexBuffer = name; }
    GLuint normalBuffer() const { return m_normalBuffer; }
    void setNormalBuffer(GLuint name) { m_normalBuffer = name; }
    GLuint colorBuffer() const { return m_colorBuffer; }
    void setColorBuffer(GLuint name) { m_colorBuffer = name; }
    GLuint triangleBuffer() const { return m_triangleBuffer; }
    void setTriangleBuffer(GLuint name) { m_triangleBuffer = name; }
    GLuint lineBuffer() const { return m_lineBuffer; }
    void setLineBuffer(GLuint name) { m_lineBuffer = name; }
    std::int32_t numberOfTriangles() const { return m_numberOfTriangles; }
    void setNumberOfTriangles(std::int32_t count) { m_numberOfTriangles = count; }
    std::int32_t numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(std::int32_t count) { m_numberOfLines = count; }
    std::int32_t numberOfVertices() const { return m_numberOfVertices; }
    void setNumberOfVertices(std::int32_t count) { m_numberOfVertices = count; }
    std::shared_ptr<TQStructure> structure() const { return m_structure.lock(); }
    void setStructure(const std::shared_ptr<TQStructure> &structure) { m_structure = structure; }

private:
    GLuint m_vertexArray = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_normalBuffer = 0;
    GLuint m_colorBuffer = 0;
    GLuint m_triangleBuffer = 0;
    GLuint m_lineBuffer = 0;
    std::int32_t m_numberOfTriangles = 0;
    std::int32_t m_numberOfLines = 0;
    std::int32_t m_numberOfVertices = 0;
    std::weak_ptr<TQStructure> m_structure;
};
