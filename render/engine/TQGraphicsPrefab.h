#pragma once

#include <epoxy/gl.h>

#include "render/engine/TQGraphicsObject.h"

#include <QString>

#include <vector>

// One piece of ready-made geometry on the GPU: a vertex array, a vertex
// buffer, usually an element buffer, and the number of indexes to draw. The
// owner makes the names and fills them; from then on the record owns them and
// hands them to its creator's deferred deletes when it goes.
class TQGraphicsPrefab : public TQGraphicsObject
{
public:
    TQGraphicsPrefab() = default;
    ~TQGraphicsPrefab() override;

    // The creator becomes the active engine; every name and count starts at 0.
    void init();

    GLuint vertexArray() const { return m_vertexArray; }
    void setVertexArray(GLuint name) { m_vertexArray = name; }
    GLuint vertexBuffer() const { return m_vertexBuffer; }
    void setVertexBuffer(GLuint name) { m_vertexBuffer = name; }
    // 0 for a prefab drawn without indexes.
    GLuint elementBuffer() const { return m_elementBuffer; }
    void setElementBuffer(GLuint name) { m_elementBuffer = name; }
    // Indexes to draw; the vertex count for a prefab without indexes.
    GLuint numberOfElements() const { return m_numberOfElements; }
    void setNumberOfElements(GLuint count) { m_numberOfElements = count; }

    GLuint instanceLocationBuffer() const { return m_instanceLocationBuffer; }
    void setInstanceLocationBuffer(GLuint name) { m_instanceLocationBuffer = name; }
    GLuint instanceColorBuffer() const { return m_instanceColorBuffer; }
    void setInstanceColorBuffer(GLuint name) { m_instanceColorBuffer = name; }
    GLuint instanceRadiiBuffer() const { return m_instanceRadiiBuffer; }
    void setInstanceRadiiBuffer(GLuint name) { m_instanceRadiiBuffer = name; }
    GLuint colorBuffer() const { return m_colorBuffer; }
    void setColorBuffer(GLuint name) { m_colorBuffer = name; }
    GLuint baryBuffer() const { return m_baryBuffer; }
    void setBaryBuffer(GLuint name) { m_baryBuffer = name; }

    int detailLevel() const { return m_detailLevel; }
    void setDetailLevel(int detail) { m_detailLevel = detail; }
    int numberOfInstances() const { return m_numberOfInstances; }
    void setNumberOfInstances(int count) { m_numberOfInstances = count; }
    const std::vector<GLuint> &arrayBuffers() const { return m_arrayBuffers; }
    void setArrayBuffers(std::vector<GLuint> buffers) { m_arrayBuffers = std::move(buffers); }
    const QString &identity() const { return m_identity; }
    void setIdentity(const QString &identity) { m_identity = identity; }

private:
    GLuint m_vertexArray = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_elementBuffer = 0;
    GLuint m_numberOfElements = 0;
    GLuint m_instanceLocationBuffer = 0;
    GLuint m_instanceColorBuffer = 0;
    GLuint m_instanceRadiiBuffer = 0;
    GLuint m_colorBuffer = 0;
    GLuint m_baryBuffer = 0;
    int m_detailLevel = 0;
    int m_numberOfInstances = 0;
    std::vector<GLuint> m_arrayBuffers;
    QString m_identity;
};
