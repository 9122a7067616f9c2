/*
 * Makes the GL names for one structure's plane geometry, fills the buffers and gives the names
 * back. Creation has to come before an upload, because the upload writes to whatever names
 * creation left in the members. The index count ties the steps together: it is zero until an
 * upload sets it, and zero again after clearing.
 */
#include "render/scene/TQGraphicsLatticePlaneBuffers.h"

#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"
#include "render/scene/TQLatticePlaneGeometry.h"

#include <array>

TQGraphicsLatticePlaneBuffers::~TQGraphicsLatticePlaneBuffers()
{
    clear();
}

void TQGraphicsLatticePlaneBuffers::initWithStructure(const std::shared_ptr<TQStructure> &structure)
{
    init();
    m_structure = structure;
    m_total = 0;
    const std::shared_ptr<TQPassContext> engine = engineForNames();
    // Without an engine no names are made, so a new object keeps zeros and a total of zero.
    if (!engine)
        return;
    engine->glNames().generateVertexArrays_count(&m_vertexArray, 1);
    std::array<GLuint, 4> buffers{};
    engine->glNames().generateBuffers_count(buffers.data(), 4);
    m_vertexBuffer = buffers[0];
    m_elementBuffer = buffers[1];
    m_colorBuffer = buffers[2];
    m_normalBuffer = buffers[3];
}

std::shared_ptr<TQGraphicsLatticePlaneBuffers>
TQGraphicsLatticePlaneBuffers::createWithStructure(const std::shared_ptr<TQStructure> &structure)
{
    auto buffers = std::make_shared<TQGraphicsLatticePlaneBuffers>();
    buffers->initWithStructure(structure);
    return buffers;
}

void TQGraphicsLatticePlaneBuffers::uploadGeometry(const TQLatticePlaneGeometry &geometry)
{
    const auto upload = [](GLenum target, GLuint buffer, const auto &values) {
        glBindBuffer(target, buffer);
        glBufferData(target, GLsizeiptr(values.size() * sizeof(values[0])), values.data(), GL_STATIC_DRAW);
    };
    // The vertex array is bound first because it records the element buffer binding made below.
    glBindVertexArray(m_vertexArray);
    upload(GL_ARRAY_BUFFER, m_vertexBuffer, geometry.positions);
    upload(GL_ARRAY_BUFFER, m_colorBuffer, geometry.colors);
    upload(GL_ELEMENT_ARRAY_BUFFER, m_elementBuffer, geometry.indices);
    upload(GL_ARRAY_BUFFER, m_normalBuffer, geometry.normals);
    m_total = geometry.total();
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The structure pointer and the volume texture name are left as they are.
void TQGraphicsLatticePlaneBuffers::clear()
{
    releaseVertexArray(m_vertexArray);
    releaseBuffer(m_vertexBuffer);
    releaseBuffer(m_elementBuffer);
    releaseBuffer(m_colorBuffer);
    releaseBuffer(m_normalBuffer);
    m_total = 0;
}
