#include "render/engine/TQGraphicsEngine.h"

#include "render/engine/TQClientMemoryStore.h"
#include "render/engine/TQGraphicsShader.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr int kFirstLentTextureUnit = 8;
constexpr int kLastLentTextureUnit = 15;

template <class Generate>
void generateInto(std::vector<GLuint> &inUse, GLuint *names, GLsizei count, Generate generate)
{
    if (count <= 0 || names == nullptr)
        return;
    generate(count, names);
    inUse.insert(inUse.end(), names, names + count);
}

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

void TQGraphicsEngine::generateBuffers_count(GLuint *names, GLsizei count)
{
    generateInto(m_buffersInUse, names, count, [](GLsizei n, GLuint *out) { glGenBuffers(n, out); });
}

void TQGraphicsEngine::generateVertexArrays_count(GLuint *names, GLsizei count)
{
    generateInto(m_vertexArraysInUse, names, count, [](GLsizei n, GLuint *out) { glGenVertexArrays(n, out); });
}

void TQGraphicsEngine::generateTextures_count(GLuint *names, GLsizei count)
{
    generateInto(m_texturesInUse, names, count, [](GLsizei n, GLuint *out) { glGenTextures(n, out); });
}

void TQGraphicsEngine::generateFrameBuffers_count(GLuint *names, GLsizei count)
{
    generateInto(m_framebuffersInUse, names, count, [](GLsizei n, GLuint *out) { glGenFramebuffers(n, out); });
}

void TQGraphicsEngine::generateRenderBuffers_count(GLuint *names, GLsizei count)
{
    generateInto(m_renderbuffersInUse, names, count, [](GLsizei n, GLuint *out) { glGenRenderbuffers(n, out); });
}

void TQGraphicsEngine::deleteBuffer(GLuint name)
{
    m_buffersToDelete.push_back(name);
}

void TQGraphicsEngine::deleteVertexArray(GLuint name)
{
    m_vertexArraysToDelete.push_back(name);
}

void TQGraphicsEngine::deleteTexture(GLuint name)
{
    m_texturesToDelete.push_back(name);
}

void TQGraphicsEngine::deleteFramebuffer(GLuint name)
{
    m_framebuffersToDelete.push_back(name);
}

void TQGraphicsEngine::deleteShader(GLuint name)
{
    m_shadersToDelete.push_back(name);
}

void TQGraphicsEngine::destroyBuffer(GLuint name)
{
    glDeleteBuffers(1, &name);
    if (m_clientMemoryStore)
        m_clientMemoryStore->didDeleteBuffers({&name, 1});
    forget(m_buffersInUse, {name});
}

TQClientMemoryStore &TQGraphicsEngine::clientMemoryStore()
{
    if (!m_clientMemoryStore)
        m_clientMemoryStore = std::make_unique<TQClientMemoryStore>();
    return *m_clientMemoryStore;
}

void TQGraphicsEngine::destroyVertexArray(GLuint name)
{
    glDeleteVertexArrays(1, &name);
    forget(m_vertexArraysInUse, {name});
}

void TQGraphicsEngine::destroyFramebuffer(GLuint name)
{
    glDeleteFramebuffers(1, &name);
    forget(m_framebuffersInUse, {name});
}

void TQGraphicsEngine::deleteGLObjects()
{
    drain(m_vertexArraysToDelete, m_vertexArraysInUse, [](GLsizei n, const GLuint *names) { glDeleteVertexArrays(n, names); });
    drain(m_buffersToDelete, m_buffersInUse, [this](GLsizei n, const GLuint *names) {
        glDeleteBuffers(n, names);
        if (m_clientMemoryStore)
            m_clientMemoryStore->didDeleteBuffers({names, std::size_t(n)});
    });
    drain(m_texturesToDelete, m_texturesInUse, [](GLsizei n, const GLuint *names) { glDeleteTextures(n, names); });
    for (GLuint shader : m_shadersToDelete)
        glDeleteShader(shader);
    m_shadersToDelete = {};
    drain(m_framebuffersToDelete, m_framebuffersInUse, [](GLsizei n, const GLuint *names) { glDeleteFramebuffers(n, names); });
    if (m_clientMemoryStore)
        m_clientMemoryStore->freeFinished();
}

void TQGraphicsEngine::deleteEverythingInUse()
{
    auto deleteAll = [](std::vector<GLuint> &names, auto deleteNames) {
        if (!names.empty())
            deleteNames(GLsizei(names.size()), names.data());
        names = {};
    };
    deleteAll(m_vertexArraysInUse, [](GLsizei n, const GLuint *names) { glDeleteVertexArrays(n, names); });
    deleteAll(m_buffersInUse, [this](GLsizei n, const GLuint *names) {
        glDeleteBuffers(n, names);
        if (m_clientMemoryStore)
            m_clientMemoryStore->didDeleteBuffers({names, std::size_t(n)});
    });
    deleteAll(m_texturesInUse, [](GLsizei n, const GLuint *names) { glDeleteTextures(n, names); });
    deleteAll(m_framebuffersInUse, [](GLsizei n, const GLuint *names) { glDeleteFramebuffers(n, names); });
    deleteAll(m_renderbuffersInUse, [](GLsizei n, const GLuint *names) { glDeleteRenderbuffers(n, names); });
    for (GLuint shader : m_shadersToDelete)
        glDeleteShader(shader);
    m_shadersToDelete = {};
    // The programs this engine linked: nothing else refers to them.
    for (const auto &[name, linked] : m_localShaderPrograms)
        glDeleteProgram(linked->shaderProgram());
    m_localShaderPrograms.clear();
    if (m_clientMemoryStore)
        m_clientMemoryStore->finishAndFreeRetired();
}

std::optional<GLenum> TQGraphicsEngine::getTextureUnit()
{
    for (int unit = kFirstLentTextureUnit; unit <= kLastLentTextureUnit; ++unit) {
        if (std::find(m_textureUnits.begin(), m_textureUnits.end(), unit) == m_textureUnits.end()) {
            m_textureUnits.push_back(unit);
            return GLenum(GL_TEXTURE0 + unit);
        }
    }
    return std::nullopt;
}

void TQGraphicsEngine::releaseTextureUnit(GLenum unit)
{
    const long long number = static_cast<long long>(unit) - GL_TEXTURE0;
    std::erase(m_textureUnits, number);
}

void TQGraphicsEngine::releaseAllTextureUnits()
{
    m_textureUnits.clear();
}
