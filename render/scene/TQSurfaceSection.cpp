/*
 * Carries one surface's GL objects from creation through upload to release. The creator engine
 * makes the names, an upload checks the spans against one another before filling the five buffers,
 * and the destructor gives the names up. Uploading calls GL directly, so the context holding these
 * names must be current. No attribute pointers are set here.
 */
#include "render/scene/TQSurfaceSection.h"

#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"

namespace {

template <typename T>
void uploadSurfaceArray(GLenum target, GLuint buffer, std::span<const T> values)
{
    // The buffer stays bound afterwards. Its whole store is replaced, and an empty span leaves a
    // store of zero bytes.
    glBindBuffer(target, buffer);
    glBufferData(target, GLsizeiptr(values.size_bytes()), values.empty() ? nullptr : values.data(), GL_STATIC_DRAW);
}

} // namespace

TQSurfaceSection::~TQSurfaceSection()
{
    release();
}

void TQSurfaceSection::initWithCreator(const std::shared_ptr<TQPassContext> &engine)
{
    setCreator(engine);
    // Without an engine the names of a new section stay 0, and a later upload answers false.
    if (!engine)
        return;
    engine->glNames().generateVertexArrays_count(&m_vertexArray, 1);
    engine->glNames().generateBuffers_count(&m_vertexBuffer, 1);
    engine->glNames().generateBuffers_count(&m_vertexNormalBuffer, 1);
    engine->glNames().generateBuffers_count(&m_meshElementBuffer, 1);
    engine->glNames().generateBuffers_count(&m_vertexValueBuffer, 1);
    engine->glNames().generateBuffers_count(&m_vertexFlagBuffer, 1);
}

std::shared_ptr<TQSurfaceSection> TQSurfaceSection::createWithCreator(const std::shared_ptr<TQPassContext> &engine)
{
    auto section = std::make_shared<TQSurfaceSection>();
    section->initWithCreator(engine);
    return section;
}

bool TQSurfaceSection::uploadVertices_normals_values_flags_indices(std::span<const float> positions,
                                                                   std::span<const float> normals,
                                                                   std::span<const float> values,
                                                                   std::span<const int32_t> flags,
                                                                   std::span<const uint32_t> indices)
{
    // One value per vertex makes this the reference length: 4 values require 12 position floats,
    // 12 normal floats and 4 flags.
    const std::size_t vertices = values.size();
    if (m_vertexArray == 0 || positions.size() != 3 * vertices || normals.size() != 3 * vertices ||
        flags.size() != vertices || indices.size() % 3 != 0)
        return false;
    // Checked before any GL call, so a refused surface leaves the earlier buffers and counts in
    // place. An index past the last vertex would make a draw read beyond the arrays.
    for (uint32_t index : indices) {
        if (index >= vertices)
            return false;
    }
    glBindVertexArray(m_vertexArray);
    uploadSurfaceArray(GL_ARRAY_BUFFER, m_vertexBuffer, positions);
    uploadSurfaceArray(GL_ARRAY_BUFFER, m_vertexNormalBuffer, normals);
    uploadSurfaceArray(GL_ARRAY_BUFFER, m_vertexValueBuffer, values);
    uploadSurfaceArray(GL_ARRAY_BUFFER, m_vertexFlagBuffer, flags);
    uploadSurfaceArray(GL_ELEMENT_ARRAY_BUFFER, m_meshElementBuffer, indices);
    // The element buffer binding is part of the vertex array's state, so the array is unbound
    // first and keeps its index buffer. The GL_ARRAY_BUFFER binding is not part of it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // A quad of 4 vertices and 2 triangles stores 12 and 6 here.
    m_numberOfVertices = int64_t(positions.size());
    m_numberOfTriangles = int64_t(indices.size());
    return true;
}

void TQSurfaceSection::release()
{
    releaseVertexArray(m_vertexArray);
    releaseBuffer(m_vertexBuffer);
    releaseBuffer(m_vertexNormalBuffer);
    releaseBuffer(m_meshElementBuffer);
    releaseBuffer(m_vertexValueBuffer);
    releaseBuffer(m_vertexFlagBuffer);
}
