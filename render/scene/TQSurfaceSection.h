#pragma once

#include "render/engine/TQGraphicsObject.h"

#include <cstdint>
#include <memory>
#include <span>

// The GL side of one built isosurface: a vertex array and five buffers
// (positions, unit normals, triangle indices, normalised values, band flags)
// with their counts. Made with the volume's creator engine; the names go back
// to that engine when the section goes.
class TQSurfaceSection : public TQGraphicsObject
{
public:
    TQSurfaceSection() = default;
    ~TQSurfaceSection() override;

    // Stores the creator and makes the vertex array and the five buffers
    // through it (vertex, normal, element, value, flag). Counts 0.
    void initWithCreator(const std::shared_ptr<TQPassContext> &engine);
    static std::shared_ptr<TQSurfaceSection> createWithCreator(const std::shared_ptr<TQPassContext> &engine);

    // Uploads a whole surface: three floats of position and of normal, one
    // value and one flag per vertex, three indices per triangle. The counts
    // follow what was uploaded (numberOfVertices is three per vertex, as the
    // position floats; numberOfTriangles the index count). Spans of
    // mismatched lengths upload nothing and answer false.
    bool uploadVertices_normals_values_flags_indices(std::span<const float> positions, std::span<const float> normals,
                                                     std::span<const float> values, std::span<const int32_t> flags,
                                                     std::span<const uint32_t> indices);

    GLuint vertexArray() const { return m_vertexArray; }
    GLuint vertexBuffer() const { return m_vertexBuffer; }
    GLuint vertexNormalBuffer() const { return m_vertexNormalBuffer; }
    GLuint meshElementBuffer() const { return m_meshElementBuffer; }
    GLuint vertexValueBuffer() const { return m_vertexValueBuffer; }
    GLuint vertexFlagBuffer() const { return m_vertexFlagBuffer; }
    int64_t numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int64_t count) { m_numberOfLines = count; }
    int64_t numberOfVertices() const { return m_numberOfVertices; }
    void setNumberOfVertices(int64_t count) { m_numberOfVertices = count; }
    // The element-index count (three per triangle).
    int64_t numberOfTriangles() const { return m_numberOfTriangles; }
    void setNumberOfTriangles(int64_t count) { m_numberOfTriangles = count; }

private:
    void release();

    GLuint m_vertexArray = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_vertexNormalBuffer = 0;
    GLuint m_meshElementBuffer = 0;
    GLuint m_vertexValueBuffer = 0;
    GLuint m_vertexFlagBuffer = 0;
    int64_t m_numberOfLines = 0;
    int64_t m_numberOfVertices = 0;
    int64_t m_numberOfTriangles = 0;
};
