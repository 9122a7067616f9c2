#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <vector>

class TQClientMemoryStore;

// The GL names one engine made, in its context: what is in use, and what waits
// to be deleted at the end of the frame. An object hands its names back here
// rather than deleting them, since a frame may still draw with them; the frame's
// last step deletes the queued names, and the engine's tear-down every name
// still in use. Buffers made from memory the program owns (TQClientMemoryStore)
// are freed once the GL is done with them.
class TQGLNameRegistry
{
public:
    TQGLNameRegistry();
    ~TQGLNameRegistry();
    TQGLNameRegistry(const TQGLNameRegistry &) = delete;
    TQGLNameRegistry &operator=(const TQGLNameRegistry &) = delete;

    // Each makes count names (none for count <= 0) into names[] and records
    // them as in use.
    void generateBuffers_count(GLuint *names, GLsizei count);
    void generateVertexArrays_count(GLuint *names, GLsizei count);
    void generateTextures_count(GLuint *names, GLsizei count);
    void generateFrameBuffers_count(GLuint *names, GLsizei count);
    void generateRenderBuffers_count(GLuint *names, GLsizei count);

    // Each queues the name for deletion at the end of the next frame; it stays
    // in use until then.
    void deleteBuffer(GLuint name);
    void deleteVertexArray(GLuint name);
    void deleteTexture(GLuint name);
    void deleteFramebuffer(GLuint name);
    void deleteShader(GLuint name);

    // Each deletes the name at once and forgets it.
    void destroyBuffer(GLuint name);
    void destroyVertexArray(GLuint name);
    void destroyFramebuffer(GLuint name);
    // Forgets a texture deleted at once by its owner.
    void forgetTexture(GLuint name);
    // Forgets the queued names without deleting them: they stay in use until
    // the tear-down.
    void clearQueuedDeletes();

    TQClientMemoryStore &clientMemoryStore();

    // Deletes every queued name (vertex arrays, buffers, textures, shader
    // objects, framebuffers, in that order) and forgets it: the frame's last
    // GL step.
    void deleteQueued();
    // Deletes every name in use and the queued shader objects: the engine's
    // tear-down, with its context current.
    void deleteEverythingInUse();
    // After the tear-down: frees our memory behind buffers once the GL is done.
    void finishClientMemory();

    const std::vector<GLuint> &buffersInUse() const { return m_buffersInUse; }
    const std::vector<GLuint> &vertexArraysInUse() const { return m_vertexArraysInUse; }
    const std::vector<GLuint> &texturesInUse() const { return m_texturesInUse; }
    const std::vector<GLuint> &framebuffersInUse() const { return m_framebuffersInUse; }
    const std::vector<GLuint> &renderbuffersInUse() const { return m_renderbuffersInUse; }
    const std::vector<GLuint> &buffersToDelete() const { return m_buffersToDelete; }
    const std::vector<GLuint> &vertexArraysToDelete() const { return m_vertexArraysToDelete; }
    const std::vector<GLuint> &texturesToDelete() const { return m_texturesToDelete; }
    const std::vector<GLuint> &framebuffersToDelete() const { return m_framebuffersToDelete; }
    const std::vector<GLuint> &shadersToDelete() const { return m_shadersToDelete; }

private:
    void deleteBuffersNow(GLsizei count, const GLuint *names);

    std::vector<GLuint> m_vertexArraysToDelete;
    std::vector<GLuint> m_buffersToDelete;
    std::vector<GLuint> m_texturesToDelete;
    std::vector<GLuint> m_shadersToDelete;
    std::vector<GLuint> m_framebuffersToDelete;
    std::vector<GLuint> m_vertexArraysInUse;
    std::vector<GLuint> m_buffersInUse;
    std::vector<GLuint> m_texturesInUse;
    std::vector<GLuint> m_framebuffersInUse;
    std::vector<GLuint> m_renderbuffersInUse;
    std::unique_ptr<TQClientMemoryStore> m_clientMemoryStore;
};
