#include "render/engine/TQGraphicsPrefab.h"

#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQGraphicsEngine.h"

TQGraphicsPrefab::~TQGraphicsPrefab()
{
    // The creator's queues receive all three names, a 0 among them, so its
    // deletes see the vertex array first and then the two buffers in order.
    if (std::shared_ptr<TQPassContext> engine = creator()) {
        engine->glNames().deleteVertexArray(m_vertexArray);
        engine->glNames().deleteBuffer(m_vertexBuffer);
        engine->glNames().deleteBuffer(m_elementBuffer);
        m_vertexArray = m_vertexBuffer = m_elementBuffer = 0;
        return;
    }
    releaseVertexArray(m_vertexArray);
    releaseBuffer(m_vertexBuffer);
    releaseBuffer(m_elementBuffer);
}

void TQGraphicsPrefab::init()
{
    TQGraphicsObject::init();
    m_vertexArray = 0;
    m_vertexBuffer = 0;
    m_elementBuffer = 0;
    m_numberOfElements = 0;
    m_detailLevel = 0;
    m_instanceColorBuffer = 0;
    m_instanceLocationBuffer = 0;
    m_instanceRadiiBuffer = 0;
    m_colorBuffer = 0;
    m_baryBuffer = 0;
    m_arrayBuffers = {};
}
