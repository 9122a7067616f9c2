#pragma once

#include "render/engine/TQGraphicsObject.h"

#include <memory>

class TQCrystal;
class TQStructure;
struct TQUnitCellGeometry;

// The GPU geometry of one crystal's unit-cell frame: the edges (positions and
// face normals, GL_LINES) and the six outer faces of its block of cells.
class TQGraphicsUnitCellBuffers : public TQGraphicsObject
{
public:
    TQGraphicsUnitCellBuffers() = default;
    ~TQGraphicsUnitCellBuffers() override;

    // Takes the active engine as creator and makes the vertex arrays and
    // buffers through it; total 0.
    void initWithStructure(const std::shared_ptr<TQCrystal> &crystal);
    static std::shared_ptr<TQGraphicsUnitCellBuffers> createWithStructure(const std::shared_ptr<TQCrystal> &crystal);
    // Uploads the geometry: edges into the edge buffers, faces (when the
    // geometry has them) into the face buffer.
    void uploadGeometry(const TQUnitCellGeometry &geometry);
    // Hands every name back to the creator; total 0.
    void clear();

    GLuint edgeVertexArray() const { return m_edgeVertexArray; }
    GLuint edgeVertexBuffer() const { return m_edgeVertexBuffer; }
    GLuint edgeNormalBuffer() const { return m_edgeNormalBuffer; }
    GLuint faceVertexArray() const { return m_faceVertexArray; }
    GLuint faceVertexBuffer() const { return m_faceVertexBuffer; }
    int total() const { return m_total; }
    void setTotal(int total) { m_total = total; }
    int numX() const { return m_numX; }
    int numY() const { return m_numY; }
    int numZ() const { return m_numZ; }
    int numFaceVertices() const { return m_numFaceVertices; }
    std::shared_ptr<TQCrystal> crystal() const { return m_crystal.lock(); }
    std::shared_ptr<TQStructure> structure() const;

private:
    GLuint m_edgeVertexArray = 0;
    GLuint m_edgeVertexBuffer = 0;
    GLuint m_edgeNormalBuffer = 0;
    GLuint m_faceVertexArray = 0;
    GLuint m_faceVertexBuffer = 0;
    int m_total = 0;
    int m_numX = 0;
    int m_numY = 0;
    int m_numZ = 0;
    int m_numFaceVertices = 0;
    std::weak_ptr<TQCrystal> m_crystal;
};
