/*
 * Keeps a list of the GL names in use for each kind of object, and queues of names to delete
 * later. Generated names enter the list; deleteQueued empties the queues and takes the deleted
 * names off the lists, while deleteEverythingInUse deletes what the lists still hold. Calls that
 * generate or delete need the owning context current; queuing a name makes no GL call. Buffer
 * deletes all pass through deleteBuffersNow, so that the client memory store hears of them.
 */
#include "render/engine/TQGLNameRegistry.h"

#include "render/engine/TQClientMemoryStore.h"

#include <algorithm>
#include <unordered_set>

namespace {

// A count of zero or less, or a null array, generates and records nothing. Otherwise the array
// must have room for count names.
template <class Generate>
void generateInto(std::vector<GLuint> &inUse, GLuint *names, GLsizei count, Generate generate)
{
    if (count <= 0 || names == nullptr)
        return;
    generate(count, names);
    inUse.insert(inUse.end(), names, names + count);
}

// The set keeps this to one pass over the list however many names go. Names that are repeated or
// not in the list do no harm.
void forget(std::vector<GLuint> &inUse, const std::vector<GLuint> &names)
{
    const std::unordered_set<GLuint> gone(names.begin(), names.end());
    std::erase_if(inUse, [&gone](GLuint name) { return gone.contains(name); });
}

// Deletes the queued names with the kind's delete call, forgets them and
// leaves the queue empty.
template <class Delete>
void drain(std::vector<GLuint> &queue, std::vector<GLuint> &inUse, Delete deleteNames)
{
    if (queue.empty())
        return;
    deleteNames(GLsizei(queue.size()), queue.data());
    forget(inUse, queue);
    queue = {};
}

} // namespace

TQGLNameRegistry::TQGLNameRegistry() = default;

// Makes no GL deletes for the recorded names, so deleteEverythingInUse has to run first, while the
// context still exists.
TQGLNameRegistry::~TQGLNameRegistry() = default;

void TQGLNameRegistry::generateBuffers_count(GLuint *names, GLsizei count)
{
    generateInto(m_buffersInUse, names, count, [](GLsizei n, GLuint *out) { glGenBuffers(n, out); });
}

void TQGLNameRegistry::generateVertexArrays_count(GLuint *names, GLsizei count)
{
    generateInto(m_vertexArraysInUse, names, count, [](GLsizei n, GLuint *out) { glGenVertexArrays(n, out); });
}

void TQGLNameRegistry::generateTextures_count(GLuint *names, GLsizei count)
{
    generateInto(m_texturesInUse, names, count, [](GLsizei n, GLuint *out) { glGenTextures(n, out); });
}

void TQGLNameRegistry::generateFrameBuffers_count(GLuint *names, GLsizei count)
{
    generateInto(m_framebuffersInUse, names, count, [](GLsizei n, GLuint *out) { glGenFramebuffers(n, out); });
}

void TQGLNameRegistry::generateRenderBuffers_count(GLuint *names, GLsizei count)
{
    generateInto(m_renderbuffersInUse, names, count, [](GLsizei n, GLuint *out) { glGenRenderbuffers(n, out); });
}

// The name stays in the in-use list until the queue is drained, so a tear-down that comes first
// still deletes it.
void TQGLNameRegistry::deleteBuffer(GLuint name)
{
    m_buffersToDelete.push_back(name);
}

void TQGLNameRegistry::deleteVertexArray(GLuint name)
{
    m_vertexArraysToDelete.push_back(name);
}

void TQGLNameRegistry::deleteTexture(GLuint name)
{
    m_texturesToDelete.push_back(name);
}

void TQGLNameRegistry::deleteFramebuffer(GLuint name)
{
    m_framebuffersToDelete.push_back(name);
}

void TQGLNameRegistry::deleteShader(GLuint name)
{
    m_shadersToDelete.push_back(name);
}

// Deletes at once. The name must not be queued as well: the GL may hand it out again, and the
// later drain would then delete the new object.
void TQGLNameRegistry::destroyBuffer(GLuint name)
{
    deleteBuffersNow(1, &name);
    forget(m_buffersInUse, {name});
}

void TQGLNameRegistry::destroyVertexArray(GLuint name)
{
    glDeleteVertexArrays(1, &name);
    forget(m_vertexArraysInUse, {name});
}

void TQGLNameRegistry::destroyFramebuffer(GLuint name)
{
    glDeleteFramebuffers(1, &name);
    forget(m_framebuffersInUse, {name});
}

// Makes no GL call: the texture lives on, and the tear-down no longer deletes it.
void TQGLNameRegistry::forgetTexture(GLuint name)
{
    std::erase(m_texturesInUse, name);
}

// Drops the requests without deleting. The names remain in their in-use lists, except for shaders,
// which are recorded in their queue alone.
void TQGLNameRegistry::clearQueuedDeletes()
{
    m_vertexArraysToDelete.clear();
    m_buffersToDelete.clear();
    m_texturesToDelete.clear();
    m_shadersToDelete.clear();
    m_framebuffersToDelete.clear();
}

// Made at the first request; the other methods test for null, so a registry that is never asked
// has no store to serve.
TQClientMemoryStore &TQGLNameRegistry::clientMemoryStore()
{
    if (!m_clientMemoryStore)
        m_clientMemoryStore = std::make_unique<TQClientMemoryStore>();
    return *m_clientMemoryStore;
}

void TQGLNameRegistry::deleteBuffersNow(GLsizei count, const GLuint *names)
{
    glDeleteBuffers(count, names);
    if (m_clientMemoryStore)
        m_clientMemoryStore->didDeleteBuffers({names, std::size_t(count)});
}

// Vertex arrays go first because they hold references to their buffers, which could otherwise keep
// the storage alive after the buffer names are gone. The store frees last, after it has been told
// of this round's buffers.
void TQGLNameRegistry::deleteQueued()
{
    drain(m_vertexArraysToDelete, m_vertexArraysInUse, [](GLsizei n, const GLuint *names) { glDeleteVertexArrays(n, names); });
    drain(m_buffersToDelete, m_buffersInUse, [this](GLsizei n, const GLuint *names) { deleteBuffersNow(n, names); });
    drain(m_texturesToDelete, m_texturesInUse, [](GLsizei n, const GLuint *names) { glDeleteTextures(n, names); });
    for (GLuint shader : m_shadersToDelete)
        glDeleteShader(shader);
    m_shadersToDelete = {};
    drain(m_framebuffersToDelete, m_framebuffersInUse, [](GLsizei n, const GLuint *names) { glDeleteFramebuffers(n, names); });
    if (m_clientMemoryStore)
        m_clientMemoryStore->freeFinished();
}

// Renderbuffers have no queue, so this is where they are deleted. Queued shaders are included
// because no in-use list holds them.
void TQGLNameRegistry::deleteEverythingInUse()
{
    auto deleteAll = [](std::vector<GLuint> &names, auto deleteNames) {
        if (!names.empty())
            deleteNames(GLsizei(names.size()), names.data());
        names = {};
    };
    deleteAll(m_vertexArraysInUse, [](GLsizei n, const GLuint *names) { glDeleteVertexArrays(n, names); });
    deleteAll(m_buffersInUse, [this](GLsizei n, const GLuint *names) { deleteBuffersNow(n, names); });
    deleteAll(m_texturesInUse, [](GLsizei n, const GLuint *names) { glDeleteTextures(n, names); });
    deleteAll(m_framebuffersInUse, [](GLsizei n, const GLuint *names) { glDeleteFramebuffers(n, names); });
    deleteAll(m_renderbuffersInUse, [](GLsizei n, const GLuint *names) { glDeleteRenderbuffers(n, names); });
    for (GLuint shader : m_shadersToDelete)
        glDeleteShader(shader);
    m_shadersToDelete = {};
}

void TQGLNameRegistry::finishClientMemory()
{
    if (m_clientMemoryStore)
        m_clientMemoryStore->finishAndFreeRetired();
}
