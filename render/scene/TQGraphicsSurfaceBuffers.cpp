/*
 * Holds one surface mesh in OpenGL: a vertex array, three float buffers and two index buffers.
 * Creation asks the engine for the names, an upload checks the whole mesh before it touches a
 * buffer, and clear gives the names back and runs again from the destructor. Names and counts are
 * the shared state: a vertex array name of zero makes uploads fail, and the counts tell the
 * drawing code how many indices to read.
 */
#include "render/scene/TQGraphicsSurfaceBuffers.h"

#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

bool allSurfaceValuesFinite(const std::vector<float> &values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Indices count from zero, so with three vertices 2 passes and 3 fails. With no vertices any index
// fails, while an empty index list passes.
bool surfaceIndicesBelow(const std::vector<std::uint32_t> &indices, std::size_t vertexCount)
{
    return std::all_of(indices.begin(), indices.end(), [vertexCount](std::uint32_t i) { return i < vertexCount; });
}

void uploadSurfaceArray(GLenum target, GLuint buffer, const void *data, std::size_t bytes)
{
    glBindBuffer(target, buffer);
    // An empty array still replaces the old store, with one of zero bytes, so data from an earlier
    // upload does not linger.
    glBufferData(target, GLsizeiptr(bytes), bytes > 0 ? data : nullptr, GL_STATIC_DRAW);
}

} // namespace

TQGraphicsSurfaceBuffers::~TQGraphicsSurfaceBuffers()
{
    clear();
}

void TQGraphicsSurfaceBuffers::init()
{
    TQGraphicsObject::init();
    m_numberOfTriangles = 0;
    m_numberOfLines = 0;
    m_numberOfVertices = 0;
    const std::shared_ptr<TQPassContext> engine = engineForNames();
    // Without an engine no names are made; a new object then keeps vertex array 0 and refuses
    // uploads.
    if (!engine)
        return;
    engine->glNames().generateVertexArrays_count(&m_vertexArray, 1);
    std::array<GLuint, 5> buffers{};
    engine->glNames().generateBuffers_count(buffers.data(), GLsizei(buffers.size()));
    m_vertexBuffer = buffers[0];
    m_normalBuffer = buffers[1];
    m_colorBuffer = buffers[2];
    m_triangleBuffer = buffers[3];
    m_lineBuffer = buffers[4];
}

std::shared_ptr<TQGraphicsSurfaceBuffers> TQGraphicsSurfaceBuffers::create()
{
    auto buffers = std::make_shared<TQGraphicsSurfaceBuffers>();
    buffers->init();
    return buffers;
}

bool TQGraphicsSurfaceBuffers::isValidMesh(const std::vector<float> &vertices, const std::vector<float> &normals,
                                           const std::vector<float> &colors,
                                           const std::vector<std::uint32_t> &triangles,
                                           const std::vector<std::uint32_t> &lines)
{
    // Nine floats make three vertices; ten are rejected because the last vertex would be
    // incomplete.
    if (vertices.size() % 3 != 0 || normals.size() != vertices.size() || colors.size() != vertices.size())
        return false;
    if (triangles.size() % 3 != 0 || lines.size() % 2 != 0)
        return false;
    if (!allSurfaceValuesFinite(vertices) || !allSurfaceValuesFinite(normals) || !allSurfaceValuesFinite(colors))
        return false;
    const std::size_t vertexCount = vertices.size() / 3;
    return surfaceIndicesBelow(triangles, vertexCount) && surfaceIndicesBelow(lines, vertexCount);
}

bool TQGraphicsSurfaceBuffers::uploadVertices_normals_colors_triangles_lines(
    const std::vector<float> &vertices, const std::vector<float> &normals, const std::vector<float> &colors,
    const std::vector<std::uint32_t> &triangles, const std::vector<std::uint32_t> &lines)
{
    if (m_vertexArray == 0 || !isValidMesh(vertices, normals, colors, triangles, lines))
        return false;
    // The index-buffer binding belongs to the bound vertex array, so this one is bound before the
    // element buffers are filled. It ends up holding the line buffer, so drawing has to bind the
    // index buffer it wants again.
    glBindVertexArray(m_vertexArray);
    uploadSurfaceArray(GL_ARRAY_BUFFER, m_vertexBuffer, vertices.data(), vertices.size() * sizeof(float));
    uploadSurfaceArray(GL_ARRAY_BUFFER, m_normalBuffer, normals.data(), normals.size() * sizeof(float));
    uploadSurfaceArray(GL_ARRAY_BUFFER, m_colorBuffer, colors.data(), colors.size() * sizeof(float));
    uploadSurfaceArray(GL_ELEMENT_ARRAY_BUFFER, m_triangleBuffer, triangles.data(),
                       triangles.size() * sizeof(std::uint32_t));
    uploadSurfaceArray(GL_ELEMENT_ARRAY_BUFFER, m_lineBuffer, lines.data(), lines.size() * sizeof(std::uint32_t));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_numberOfVertices = std::int32_t(vertices.size() / 3);
    // These count indices, not primitives: two triangles give 6 and two lines give 4, as
    // glDrawElements expects.
    m_numberOfTriangles = std::int32_t(triangles.size());
    m_numberOfLines = std::int32_t(lines.size());
    return true;
}

void TQGraphicsSurfaceBuffers::clear()
{
    releaseVertexArray(m_vertexArray);
    for (GLuint *buffer : {&m_vertexBuffer, &m_normalBuffer, &m_colorBuffer, &m_triangleBuffer, &m_lineBuffer})
        releaseBuffer(*buffer);
    m_numberOfTriangles = 0;
    m_numberOfLines = 0;
    m_numberOfVertices = 0;
}
