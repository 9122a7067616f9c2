#pragma once

#include <epoxy/gl.h>

#include <memory>

// The unit arrow from which atom vectors are drawn instanced: shaft, bases
// and head as three runs of one element buffer (shaft from index 0, bases
// after it, head last). It makes and deletes its names itself, in the context
// current when it is built and released.
class TQGraphicsVector
{
public:
    // Segments round the axis of the arrow the atom renderer draws.
    static constexpr unsigned kDetailLevel = 32;

    TQGraphicsVector() = default;
    ~TQGraphicsVector();
    TQGraphicsVector(const TQGraphicsVector &) = delete;
    TQGraphicsVector &operator=(const TQGraphicsVector &) = delete;

    // Builds and uploads the arrow with n segments (nothing for n < 3).
    void generateAtDetailLevel(unsigned segments);

    // Binds the arrow and points attribute 0 at its positions; the caller then
    // draws the runs as triangles from their first indexes.
    void bufferForShader(GLuint shader) const;

    GLuint shaftElements() const { return m_numShaftElements; }
    GLuint headElements() const { return m_numHeadElements; }
    GLuint baseElements() const { return m_numBaseElements; }
    GLuint firstBaseElement() const { return m_numShaftElements; }
    GLuint firstHeadElement() const { return m_numShaftElements + m_numBaseElements; }

    GLuint vertexArray() const { return m_vertexArray; }
    void setVertexArray(GLuint name) { m_vertexArray = name; }
    GLuint vertexBuffer() const { return m_vertexBuffer; }
    GLuint elementBuffer() const { return m_elementBuffer; }
    GLuint numberOfElements() const { return m_numberOfElements; }
    void setNumberOfElements(GLuint count) { m_numberOfElements = count; }

private:
    GLuint m_vertexBuffer = 0;
    GLuint m_elementBuffer = 0;
    GLuint m_numShaftElements = 0;
    GLuint m_numHeadElements = 0;
    GLuint m_numBaseElements = 0;
    GLuint m_vertexArray = 0;
    GLuint m_numberOfElements = 0;
};
