#pragma once

#include <epoxy/gl.h>

#include <memory>

class TQGLNameRegistry;
class TQPassContext;

// Base of the objects that own OpenGL names (buffers, vertex arrays,
// textures, framebuffers). An object belongs to the engine that was active
// when it was made (its creator) and hands its names back to that engine,
// which deletes them at the end of its next frame.
//
// An object made while no engine was active adopts the engine through which
// it first gets names (engineForNames), so those names still go back to an
// engine. Names an object holds without ever having had an engine are
// deleted at once, in the current context. When the creator has gone, its
// tear-down has already deleted what it registered, and nothing is left to do.
// GUI thread only, like all GL work.
class TQGraphicsObject
{
public:
    // Root initialiser: no creator.
    TQGraphicsObject() = default;
    virtual ~TQGraphicsObject() = default;
    TQGraphicsObject(const TQGraphicsObject &) = delete;
    TQGraphicsObject &operator=(const TQGraphicsObject &) = delete;

    // The creator becomes the active engine (none when no engine is active).
    void init();

    std::shared_ptr<TQPassContext> creator() const { return m_creator.lock(); }
    void setCreator(const std::shared_ptr<TQPassContext> &engine) { m_creator = engine; }

protected:
    // The engine to make and register this object's names with: the creator,
    // or else the active engine, which becomes the creator. Null when neither
    // exists.
    std::shared_ptr<TQPassContext> engineForNames();
    // The engine that holds the busy lock, if any.
    static std::shared_ptr<TQPassContext> activeEngine();

    // Hand one name back (see the class comment) and zero it. Subclasses call
    // these from their destructors and clear operations.
    void releaseBuffer(GLuint &name);
    void releaseVertexArray(GLuint &name);
    void releaseTexture(GLuint &name);
    void releaseFramebuffer(GLuint &name);

    // Buffer stores through the creator's stores of our own memory (see
    // TQClientMemoryStore), or made by the GL as usual without a creator.
    // makeBufferStore gives a new store of undefined contents and returns
    // our memory behind it, or null when the GL made it; makeGLBufferStore
    // is glBufferData on GL_ARRAY_BUFFER; bufferStoreMemory is our memory
    // behind a store, null for one the GL made. GL_ARRAY_BUFFER is left
    // unbound.
    void *makeBufferStore(GLuint buffer, GLsizeiptr bytes, GLenum usage);
    // The same where the store can be ours; otherwise null, the buffer untouched.
    void *makeOwnBufferStore(GLuint buffer, GLsizeiptr bytes, GLenum usage);
    void makeGLBufferStore(GLuint buffer, GLsizeiptr bytes, const void *data, GLenum usage);
    void *bufferStoreMemory(GLuint buffer) const;

private:
    void releaseName(GLuint &name, void (TQGLNameRegistry::*queueForDeletion)(GLuint), void (*deleteNow)(GLuint));

    std::weak_ptr<TQPassContext> m_creator;
};
