#pragma once

#include "render/engine/TQGraphicsObject.h"

#include <memory>

class TQStructure;
struct TQLatticePlaneGeometry;

// The GPU geometry of one structure's lattice planes: every polygon of every
// plane in one set of buffers, drawn with one call per mode (polygons split
// by primitive restart).
class TQGraphicsLatticePlaneBuffers : public TQGraphicsObject
{
public:
    TQGraphicsLatticePlaneBuffers() = default;
    ~TQGraphicsLatticePlaneBuffers() override;

    // Keeps the structure weakly, takes the active engine as creator and makes
    // the vertex array and the vertex, element, colour and normal buffers.
    void initWithStructure(const std::shared_ptr<TQStructure> &structure);
    static std::shared_ptr<TQGraphicsLatticePlaneBuffers>
    createWithStructure(const std::shared_ptr<TQStructure> &structure);
    // Uploads vertices, colours, indices and normals; total = index count.
    void uploadGeometry(const TQLatticePlaneGeometry &geometry);
    void clear();

    GLuint vertexArray() const { return m_vertexArray; }
    void setVertexArray(GLuint name) { m_vertexArray = name; }
    GLuint vertexBuffer() const { return m_vertexBuffer; }
    void setVertexBuffer(GLuint name) { m_vertexBuffer = name; }
    GLuint elementBuffer() const { return m_elementBuffer; }
    void setElementBuffer(GLuint name) { m_elementBuffer = name; }
    GLuint colorBuffer() const { return m_colorBuffer; }
    void setColorBuffer(GLuint name) { m_colorBuffer = name; }
    GLuint normalBuffer() const { return m_normalBuffer; }
    void setNormalBuffer(GLuint name) { m_normalBuffer = name; }
    GLuint volumeTexture() const { return m_volumeTexture; }
    void setVolumeTexture(GLuint name) { m_volumeTexture = name; }
    int total() const { return m_total; }
    void setTotal(int total) { m_total = total; }
    std::shared_ptr<TQStructure> structure() const { return m_structure.lock(); }
    void setStructure(const std::shared_ptr<TQStructure> &structure) { m_structure = structure; }

private:
    GLuint m_vertexArray = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_elementBuffer = 0;
    GLuint m_colorBuffer = 0;
    GLuint m_normalBuffer = 0;
    GLuint m_volumeTexture = 0;
    int m_total = 0;
    std::weak_ptr<TQStructure> m_structure;
};
