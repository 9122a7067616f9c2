#pragma once

#include "render/engine/TQGraphicsObject.h"

// The GL names of a polyhedron prefab's faces: one vertex array and the
// vertex streams, element and face-offset buffers it draws from. The names go
// back to the creator engine when the holder is cleared or goes.
class TQGraphicsPolyFaceBuffers : public TQGraphicsObject
{
public:
    TQGraphicsPolyFaceBuffers() = default;
    ~TQGraphicsPolyFaceBuffers() override;

    // Takes the active engine as creator and makes the vertex array and the
    // eight buffers through it. GL thread, context current.
    void init();
    static std::shared_ptr<TQGraphicsPolyFaceBuffers> create();

    // Hands every name to the creator's deferred deletes and zeroes it.
    void clear();

    GLuint vertexArray() const { return m_vertexArray; }
    GLuint vertexBuffer() const { return m_vertexBuffer; }
    GLuint colorBuffer() const { return m_colorBuffer; }
    GLuint selectionBuffer() const { return m_selectionBuffer; }
    GLuint atomOriginBuffer() const { return m_atomOriginBuffer; }
    GLuint offsetsBuffer() const { return m_offsetsBuffer; }
    GLuint convexVertexNormalBuffer() const { return m_convexVertexNormalBuffer; }
    GLuint concaveVertexNormalBuffer() const { return m_concaveVertexNormalBuffer; }
    GLuint elementBuffer() const { return m_elementBuffer; }
    int total() const { return m_total; }
    void setTotal(int total) { m_total = total; }

private:
    GLuint m_vertexArray = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_colorBuffer = 0;
    GLuint m_selectionBuffer = 0;
    GLuint m_atomOriginBuffer = 0;
    GLuint m_offsetsBuffer = 0;
    GLuint m_convexVertexNormalBuffer = 0;
    GLuint m_concaveVertexNormalBuffer = 0;
    GLuint m_elementBuffer = 0;
    int m_total = 0;
};
