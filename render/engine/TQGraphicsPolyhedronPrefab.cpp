/*
 * Moves polyhedron face and edge arrays from CPU memory into GL buffers and buffer textures.
 * Buffering builds the arrays, then uploadGeometry sends the faces, exposes two face buffers as
 * textures, records the counts, sends the edges and empties the arrays. That order matters: the
 * textures need buffers whose holder uploadFaces creates, and the counts come from arrays that are
 * emptied at the end. The holders are made on the first upload and reused by later ones.
 */
#include "render/engine/TQGraphicsPolyhedronPrefab.h"

#include "platform/TQLog.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphicsEdgeBuffers.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsPolyFaceBuffers.h"
#include "render/engine/TQGraphicsPolyhedronPrefabNames.h"

namespace {

template <class T>
void uploadPolyhedronArray(GLenum target, GLuint buffer, const std::vector<T> &data)
{
    glBindBuffer(target, buffer);
    // The size is in bytes: 12 floats give 48. An empty array still respecifies the buffer, with
    // size 0, so nothing from an earlier upload stays in it.
    glBufferData(target, GLsizeiptr(data.size() * sizeof(T)), data.empty() ? nullptr : data.data(), GL_STATIC_DRAW);
}

// Errors pending after a lost context would never run out.
constexpr int kMostErrorsLogged = 32;

} // namespace

TQGraphicsPolyhedronPrefab::~TQGraphicsPolyhedronPrefab()
{
    // The prefab holds these two names directly, whereas the buffers belong to shared holders that
    // may outlive it.
    releaseTexture(m_vertexBufferTexture);
    releaseTexture(m_offsetBufferTexture);
}

void TQGraphicsPolyhedronPrefab::initWithStyle(int style)
{
    TQGraphicsObject::init();
    m_polyStyle = style;
    m_convex = true;
}

std::shared_ptr<TQGraphicsPolyhedronPrefab> TQGraphicsPolyhedronPrefab::createWithStyle(int style)
{
    auto prefab = std::make_shared<TQGraphicsPolyhedronPrefab>();
    prefab->initWithStyle(style);
    return prefab;
}

void TQGraphicsPolyhedronPrefab::bufferPolyhedra_fromStructure(const TQPolyhedronList &polyhedra,
                                                               const std::shared_ptr<TQStructure> &structure)
{
    buildGeometryForPolyhedra_fromStructure(polyhedra, structure);
    uploadGeometry();
}

void TQGraphicsPolyhedronPrefab::uploadGeometry()
{
    uploadFaces();
    attachFaceTextures();
    // Both counts must be taken before the arrays are emptied below; 15 position floats, for
    // example, make 5 vertices.
    m_numberOfElements = std::uint32_t(m_faceArrays.indices.size());
    m_numberOfVertices = m_faceArrays.vertexCount();
    uploadEdges();
    glBindVertexArray(0);
    // GL has its own copy by now, so faceArrays() and edgeArrays() read as empty after an upload.
    m_faceArrays = {};
    m_edgeArrays = {};
}

void TQGraphicsPolyhedronPrefab::uploadFaces()
{
    if (!m_faceBuffers)
        m_faceBuffers = TQGraphicsPolyFaceBuffers::create();
    const TQGraphicsPolyFaceBuffers &buffers = *m_faceBuffers;
    // The element buffer binding is stored in the bound vertex array, so this has to come before
    // the index upload, or the indices would attach to whichever array was bound earlier.
    glBindVertexArray(buffers.vertexArray());
    uploadPolyhedronArray(GL_ARRAY_BUFFER, buffers.vertexBuffer(), m_faceArrays.positions);
    uploadPolyhedronArray(GL_ARRAY_BUFFER, buffers.colorBuffer(), m_faceArrays.colors);
    uploadPolyhedronArray(GL_ARRAY_BUFFER, buffers.selectionBuffer(), m_faceArrays.selections);
    uploadPolyhedronArray(GL_ARRAY_BUFFER, buffers.atomOriginBuffer(), m_faceArrays.atomOrigins);
    uploadPolyhedronArray(GL_ELEMENT_ARRAY_BUFFER, buffers.elementBuffer(), m_faceArrays.indices);
    uploadPolyhedronArray(GL_ARRAY_BUFFER, buffers.offsetsBuffer(), m_faceArrays.offsets);
    uploadPolyhedronArray(GL_ARRAY_BUFFER, buffers.convexVertexNormalBuffer(), m_faceArrays.convexNormals);
    uploadPolyhedronArray(GL_ARRAY_BUFFER, buffers.concaveVertexNormalBuffer(), m_faceArrays.concaveNormals);
    checkGLError();
}

// The face vertices and offsets as buffer textures, so that a program can
// read a whole face from any of its triangles.
void TQGraphicsPolyhedronPrefab::attachFaceTextures()
{
    // A prefab buffered again hands its earlier textures back first.
    releaseTexture(m_vertexBufferTexture);
    releaseTexture(m_offsetBufferTexture);
    GLuint names[2] = {};
    TQPolyhedronGLNames::generateTextures(engineForNames(), names, 2);
    m_vertexBufferTexture = names[0];
    m_offsetBufferTexture = names[1];
    glBindTexture(GL_TEXTURE_BUFFER, m_vertexBufferTexture);
    // One texel holds three floats, so texel i is the position of vertex i. The texture refers to
    // the buffer's storage and copies nothing.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGB32F, m_faceBuffers->vertexBuffer());
    glBindTexture(GL_TEXTURE_BUFFER, m_offsetBufferTexture);
    // One signed integer per texel, matching the int32 offsets, so texel f gives the first vertex
    // of face f.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_R32I, m_faceBuffers->offsetsBuffer());
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    checkGLError();
}

void TQGraphicsPolyhedronPrefab::uploadEdges()
{
    if (!m_edgeBuffers)
        m_edgeBuffers = TQGraphicsEdgeBuffers::create();
    TQGraphicsEdgeBuffers &buffers = *m_edgeBuffers;
    glBindVertexArray(buffers.vertexArray());
    uploadPolyhedronArray(GL_ARRAY_BUFFER, buffers.vertexBuffer(), m_edgeArrays.positions);
    checkGLError();
    uploadPolyhedronArray(GL_ARRAY_BUFFER, buffers.colorBuffer(), m_edgeArrays.colors);
    checkGLError();
    uploadPolyhedronArray(GL_ARRAY_BUFFER, buffers.selectionBuffer(), m_edgeArrays.selections);
    checkGLError();
    uploadPolyhedronArray(GL_ARRAY_BUFFER, buffers.atomOriginBuffer(), m_edgeArrays.atomOrigins);
    checkGLError();
    uploadPolyhedronArray(GL_ARRAY_BUFFER, buffers.edgeNormalBuffer(), m_edgeArrays.normals);
    checkGLError();
    // Both values count vertices, not edges: 3 edges in the first sets give 6 here.
    buffers.setCurvedShadingEdges(m_edgeArrays.firstSetVertices);
    buffers.setTotalEdges(m_edgeArrays.vertexCount());
}

void TQGraphicsPolyhedronPrefab::clear()
{
    // Either holder is null until its first upload.
    if (m_faceBuffers)
        m_faceBuffers->clear();
    if (m_edgeBuffers)
        m_edgeBuffers->clear();
}

void TQGraphicsPolyhedronPrefab::checkGLError()
{
    // Each glGetError call returns and resets one flag, so two pending errors take three calls,
    // the last returning GL_NO_ERROR.
    for (int logged = 0; logged < kMostErrorsLogged; ++logged) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            return;
        TQLog::processLog(QStringLiteral("TQPolyhedronPrefab detected an OpenGL error: %1")
                              .arg(TQGLChecks::translateGLError(error)));
    }
}
