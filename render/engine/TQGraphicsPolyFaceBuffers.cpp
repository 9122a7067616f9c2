/*
 * Makes the GL names for a polyhedron prefab's faces and hands them back. init() settles the
 * creator first, because the names are made through that engine and later returned to it. The
 * buffers get names here but no contents.
 */
#include "render/engine/TQGraphicsPolyFaceBuffers.h"

#include "render/engine/TQGraphicsPolyhedronPrefabNames.h"

TQGraphicsPolyFaceBuffers::~TQGraphicsPolyFaceBuffers()
{
    clear();
}

void TQGraphicsPolyFaceBuffers::init()
{
    TQGraphicsObject::init();
    const std::shared_ptr<TQPassContext> engine = engineForNames();
    TQPolyhedronGLNames::generateVertexArrays(engine, &m_vertexArray, 1);
    GLuint names[8] = {};
    TQPolyhedronGLNames::generateBuffers(engine, names, 8);
    m_vertexBuffer = names[0];
    m_colorBuffer = names[1];
    m_selectionBuffer = names[2];
    m_atomOriginBuffer = names[3];
    m_offsetsBuffer = names[4];
    m_convexVertexNormalBuffer = names[5];
    m_concaveVertexNormalBuffer = names[6];
    m_elementBuffer = names[7];
}

std::shared_ptr<TQGraphicsPolyFaceBuffers> TQGraphicsPolyFaceBuffers::create()
{
    auto buffers = std::make_shared<TQGraphicsPolyFaceBuffers>();
    buffers->init();
    return buffers;
}

// The destructor runs this again after an explicit call, when the names are already zero. m_total
// is left as it was.
void TQGraphicsPolyFaceBuffers::clear()
{
    releaseVertexArray(m_vertexArray);
    releaseBuffer(m_vertexBuffer);
    releaseBuffer(m_colorBuffer);
    releaseBuffer(m_selectionBuffer);
    releaseBuffer(m_atomOriginBuffer);
    releaseBuffer(m_offsetsBuffer);
    releaseBuffer(m_convexVertexNormalBuffer);
    releaseBuffer(m_concaveVertexNormalBuffer);
    releaseBuffer(m_elementBuffer);
}
