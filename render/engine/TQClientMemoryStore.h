#pragma once

#include <epoxy/gl.h>

#include <QPointer>

#include <cstddef>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

class QOpenGLContext;

// Buffer stores made from memory the program owns (GL_AMD_pinned_memory).
// The software renderer allocates every new store of its own and clears it
// on the calling thread, page by page, before anyone writes a record into
// it; a store of our memory is taken as it is, with no copy and no clearing,
// and the threads that write the records first touch its pages between them.
// Where the context lacks the extension, the switch is off or the GL refuses
// the memory, the store is the GL's own, made as usual.
//
// Our memory stays alive while the buffer's store is ours, and after the
// buffer is deleted or given another store until the GL has done every
// command issued before then (a fence): a draw still queued may read it.
// One per engine, on the GUI thread, with a context of the engine's share
// group current.
class TQClientMemoryStore
{
public:
    TQClientMemoryStore();
    // Frees whatever is left without a GL call: by then the buffers are
    // deleted and the GL has finished (see the engine's tear-down), or no
    // context of theirs can draw again.
    ~TQClientMemoryStore();
    TQClientMemoryStore(const TQClientMemoryStore &) = delete;
    TQClientMemoryStore &operator=(const TQClientMemoryStore &) = delete;

    // Off makes every store the GL's own, in the whole process (on unless
    // set off).
    static bool isEnabled();
    static void setEnabled(bool enabled);

    // Whether stores made now can be ours: the switch, the extension of the
    // current context (looked up once per context) and no refusal yet.
    bool isAvailable();

    // A new store of bytes for the buffer, its contents undefined: our
    // memory, which mappings of the store return too, or null when the store
    // is the GL's own. GL_ARRAY_BUFFER is left unbound.
    void *makeStore(GLuint buffer, GLsizeiptr bytes, GLenum usage);
    // The same where the store can be ours; otherwise null, the buffer untouched.
    void *makeOwnStore(GLuint buffer, GLsizeiptr bytes, GLenum usage);
    // A store of the GL's own, as glBufferData makes it (data may be null).
    void makeGLStore(GLuint buffer, GLsizeiptr bytes, const void *data, GLenum usage);
    // Our memory behind the buffer's store; null when the store is the GL's own.
    void *memoryOf(GLuint buffer) const;

    // The buffers have just been deleted.
    void didDeleteBuffers(std::span<const GLuint> buffers);
    // Frees the memory whose commands the GL has done; waits for nothing.
    void freeFinished();
    // Waits for the GL to finish everything and frees all memory no store
    // holds any more.
    void finishAndFreeRetired();

    // Bytes of our memory behind stores, and let go of but not yet freed.
    std::size_t liveBytes() const;
    std::size_t retiredBytes() const;

    // The extension's target: a store bound there is made from the memory given.
    static constexpr GLenum kExternalVirtualMemoryBuffer = 0x9160;

private:
    struct Pages;
    struct Retired;
    using PagesPointer = std::unique_ptr<Pages>;

    static PagesPointer allocatePages(std::size_t bytes);
    bool contextHasExtension();
    PagesPointer takeOurMemory(GLuint buffer, PagesPointer pages, GLsizeiptr bytes, GLenum usage);
    void reportPendingError() const;
    // Our memory behind the buffer, if any, waits for the commands issued so far.
    void retireStoreOf(GLuint buffer);
    void retire(std::vector<PagesPointer> pages);

    QPointer<QOpenGLContext> m_checkedContext;
    bool m_contextHasExtension = false;
    bool m_refused = false;
    std::unordered_map<GLuint, PagesPointer> m_live;
    std::vector<Retired> m_retired;
};
