#pragma once

#include "render/engine/TQGraphicsObject.h"

// The GL names of a polyhedron prefab's edges, drawn as line pairs: one
// vertex array and five vertex streams. The names go back to the creator
// engine when the holder is cleared or goes.
class TQGraphicsEdgeBuffers : public TQGraphicsObject
{
public:
    TQGraphicsEdgeBuffers() = default;
    ~TQGraphicsEdgeBuffers() override;

    // Takes the active engine as creator and makes the vertex array and the
    // five buffers through it. GL thread, context current.
    void init();
    static std::shared_ptr<TQGraphicsEdgeBuffers> create();

    // Hands every name to the creator's deferred deletes and zeroes it.
    void clear();

    GLuint vertexArray() const { return m_vertexArray; }
    GLuint vertexBuffer() const { return m_vertexBuffer; }
    GLuint colorBuffer() const { return m_colorBuffer; }
    GLuint atomOriginBuffer() const { return m_atomOriginBuffer; }
    GLuint edgeNormalBuffer() const { return m_edgeNormalBuffer; }
    GLuint selectionBuffer() const { return m_selectionBuffer; }
    // Vertices in the buffers (two per edge), and those of the first edge set.
    int totalEdges() const { return m_totalEdges; }
    void setTotalEdges(int vertices) { m_totalEdges = vertices; }
    int curvedShadingEdges() const { return m_curvedShadingEdges; }
    void setCurvedShadingEdges(int vertices) { m_curvedShadingEdges = vertices; }

private:
    GLuint m_vertexArray = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_colorBuffer = 0;
    GLuint m_atomOriginBuffer = 0;
    GLuint m_edgeNormalBuffer = 0;
    GLuint m_selectionBuffer = 0;
    int m_totalEdges = 0;
    int m_curvedShadingEdges = 0;
};
