/*
 * Uploads the arrow mesh to OpenGL and binds it for drawing. generateAtDetailLevel creates the
 * vertex array and both buffers and records the lengths of the three runs; bufferForShader then
 * binds them and sets up the position attribute, and the destructor deletes the names.
 */
#include "render/engine/TQGraphicsVector.h"

#include "render/engine/TQGraphicsVectorGeometry.h"

#include <QOpenGLContext>

TQGraphicsVector::~TQGraphicsVector()
{
    // Released under the busy lock with the owner's context current; without a
    // context there is nothing the names could be deleted in.
    if (QOpenGLContext::currentContext() == nullptr)
        return;
    // OpenGL ignores the name 0 in this call, so an arrow that was never generated needs no test.
    const GLuint buffers[2] = {m_vertexBuffer, m_elementBuffer};
    glDeleteBuffers(2, buffers);
    // The vertex array would otherwise outlive the arrow for good.
    if (m_vertexArray != 0)
        glDeleteVertexArrays(1, &m_vertexArray);
}

void TQGraphicsVector::generateAtDetailLevel(unsigned segments)
{
    const TQGraphicsVectorGeometry arrow = TQGraphicsVectorGeometry::arrowWithSegments(segments);
    if (arrow.mesh.indices.empty())
        return;
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    setVertexArray(vertexArray);
    // Bound before the element buffer, because the vertex array records that binding.
    glBindVertexArray(vertexArray);
    m_numShaftElements = arrow.shaftElements;
    m_numBaseElements = arrow.baseElements;
    m_numHeadElements = arrow.headElements;

    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    m_vertexBuffer = buffers[0];
    m_elementBuffer = buffers[1];
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(arrow.mesh.positions.size() * sizeof(float)),
                 arrow.mesh.positions.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_elementBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(arrow.mesh.indices.size() * sizeof(GLuint)),
                 arrow.mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void TQGraphicsVector::bufferForShader(GLuint /*shader*/) const
{
    glBindVertexArray(m_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // Takes the buffer bound to GL_ARRAY_BUFFER at this moment, so the bind has to come first.
    // Stride 0 means tightly packed, 12 bytes a vertex.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_elementBuffer);
}
