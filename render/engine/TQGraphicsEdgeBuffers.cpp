/*
 * Makes the vertex array and buffer names in init() and gives them back in clear(), which the
 * destructor also runs. Construction alone makes no names, so create() is the way to get a holder
 * ready for use.
 */
#include "render/engine/TQGraphicsEdgeBuffers.h"

#include "render/engine/TQGraphicsPolyhedronPrefabNames.h"

TQGraphicsEdgeBuffers::~TQGraphicsEdgeBuffers()
{
    clear();
}

void TQGraphicsEdgeBuffers::init()
{
    // Must come first: the engine asked for on the next line is the creator this call records.
    TQGraphicsObject::init();
    const std::shared_ptr<TQPassContext> engine = engineForNames();
    TQPolyhedronGLNames::generateVertexArrays(engine, &m_vertexArray, 1);
    GLuint names[5] = {};
    TQPolyhedronGLNames::generateBuffers(engine, names, 5);
    m_vertexBuffer = names[0];
    m_colorBuffer = names[1];
    m_atomOriginBuffer = names[2];
    m_edgeNormalBuffer = names[3];
    m_selectionBuffer = names[4];
}

std::shared_ptr<TQGraphicsEdgeBuffers> TQGraphicsEdgeBuffers::create()
{
    auto buffers = std::make_shared<TQGraphicsEdgeBuffers>();
    buffers->init();
    return buffers;
}

// The two vertex counts keep their values.
void TQGraphicsEdgeBuffers::clear()
{
    releaseVertexArray(m_vertexArray);
    releaseBuffer(m_vertexBuffer);
    releaseBuffer(m_colorBuffer);
    releaseBuffer(m_atomOriginBuffer);
    releaseBuffer(m_edgeNormalBuffer);
    releaseBuffer(m_selectionBuffer);
}
