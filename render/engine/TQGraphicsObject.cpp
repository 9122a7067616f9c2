/*
 * Ties the GL names of a graphics object to the engine that made them. The creator is held weakly,
 * so an object never keeps its engine alive. Names are released through that engine's registry,
 * and buffer stores go through the registry's client memory store. An object that never had an
 * engine falls back to direct GL calls for releases and plain stores.
 */
#include "render/engine/TQGraphicsObject.h"

#include "render/engine/TQClientMemoryStore.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQGraphicsEngine.h"

#include <QOpenGLContext>

namespace {

bool hadEngine(const std::weak_ptr<TQPassContext> &reference)
{
    // A weak reference that never pointed anywhere shares ownership with an empty one.
    const std::weak_ptr<TQPassContext> empty;
    // Ownership order compares control blocks, which outlive the object. An expired reference
    // therefore still differs from an empty one, whereas expired() is true for both.
    return reference.owner_before(empty) || empty.owner_before(reference);
}

bool hasCurrentContext()
{
    return QOpenGLContext::currentContext() != nullptr;
}

} // namespace

std::shared_ptr<TQPassContext> TQGraphicsObject::activeEngine()
{
    return TQGraphicsEngine::activeEngine();
}

void TQGraphicsObject::init()
{
    m_creator = TQGraphicsEngine::activeEngine();
}

std::shared_ptr<TQPassContext> TQGraphicsObject::engineForNames()
{
    if (std::shared_ptr<TQPassContext> engine = m_creator.lock())
        return engine;
    std::shared_ptr<TQPassContext> active = TQGraphicsEngine::activeEngine();
    // Only an object that never had an engine adopts the active one; if its creator has gone, the
    // active engine is returned but not recorded.
    if (active && !hadEngine(m_creator))
        m_creator = active;
    return active;
}

void TQGraphicsObject::releaseName(GLuint &name, void (TQGLNameRegistry::*queueForDeletion)(GLuint),
                                   void (*deleteNow)(GLuint))
{
    if (name == 0)
        return;
    // Three cases: a live creator queues the name until its deleteGLObjects; a creator that has
    // gone needs no call, since an engine deletes its names when it goes; with no creator ever,
    // the name is deleted at once if a context is current.
    if (std::shared_ptr<TQPassContext> engine = m_creator.lock())
        (engine->glNames().*queueForDeletion)(name);
    else if (!hadEngine(m_creator) && hasCurrentContext())
        deleteNow(name);
    // Zeroed in every case, so a second release does nothing.
    name = 0;
}

void TQGraphicsObject::releaseBuffer(GLuint &name)
{
    releaseName(name, &TQGLNameRegistry::deleteBuffer, [](GLuint buffer) { glDeleteBuffers(1, &buffer); });
}

void TQGraphicsObject::releaseVertexArray(GLuint &name)
{
    releaseName(name, &TQGLNameRegistry::deleteVertexArray,
                [](GLuint vertexArray) { glDeleteVertexArrays(1, &vertexArray); });
}

void TQGraphicsObject::releaseTexture(GLuint &name)
{
    releaseName(name, &TQGLNameRegistry::deleteTexture, [](GLuint texture) { glDeleteTextures(1, &texture); });
}

void TQGraphicsObject::releaseFramebuffer(GLuint &name)
{
    releaseName(name, &TQGLNameRegistry::deleteFramebuffer,
                [](GLuint framebuffer) { glDeleteFramebuffers(1, &framebuffer); });
}

void *TQGraphicsObject::makeBufferStore(GLuint buffer, GLsizeiptr bytes, GLenum usage)
{
    if (const std::shared_ptr<TQPassContext> engine = m_creator.lock())
        return engine->glNames().clientMemoryStore().makeStore(buffer, bytes, usage);
    makeGLBufferStore(buffer, bytes, nullptr, usage);
    // Null tells the caller there is no client memory to write into.
    return nullptr;
}

void *TQGraphicsObject::makeOwnBufferStore(GLuint buffer, GLsizeiptr bytes, GLenum usage)
{
    const std::shared_ptr<TQPassContext> engine = m_creator.lock();
    return engine ? engine->glNames().clientMemoryStore().makeOwnStore(buffer, bytes, usage) : nullptr;
}

void TQGraphicsObject::makeGLBufferStore(GLuint buffer, GLsizeiptr bytes, const void *data, GLenum usage)
{
    if (const std::shared_ptr<TQPassContext> engine = m_creator.lock()) {
        engine->glNames().clientMemoryStore().makeGLStore(buffer, bytes, data, usage);
        return;
    }
    // With buffer 0 bound, glBufferData would raise GL_INVALID_OPERATION.
    if (buffer == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, bytes, data, usage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void *TQGraphicsObject::bufferStoreMemory(GLuint buffer) const
{
    const std::shared_ptr<TQPassContext> engine = m_creator.lock();
    return engine ? engine->glNames().clientMemoryStore().memoryOf(buffer) : nullptr;
}
