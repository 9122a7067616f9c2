/*
 * Backs GL buffers with pages the program maps itself and unmaps them once the GL is done with
 * them. A request goes from makeStore through makeOwnStore to takeOurMemory, which files the pages
 * in m_live under the buffer's name; when that fails, makeGLStore takes over. Replacing or
 * deleting a buffer moves its pages from m_live to m_retired together with a fence, and
 * freeFinished unmaps them after the fence has signalled. Deleted buffers must be reported through
 * didDeleteBuffers, or a reused name would still find the old pages.
 */
#include "render/engine/TQClientMemoryStore.h"

#include "platform/TQLog.h"
#include "platform/TQMemoryPages.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphicsEngine.h"

#include <QOpenGLContext>

#include <atomic>

#include <sys/mman.h>

namespace {

std::atomic<bool> clientMemoryStoresEnabled{true};

} // namespace

// Whole pages of our own, as the GL wants the memory of a store, mapped
// for this store alone: they go back to the system when it is freed, and
// memory freed too early is no longer there to read.
struct TQClientMemoryStore::Pages {
    void *data = nullptr;
    std::size_t bytes = 0;
    ~Pages()
    {
        if (data != nullptr)
            munmap(data, bytes);
    }
};

// Memory let go of, and the fence after the last command that may read it.
struct TQClientMemoryStore::Retired {
    std::vector<PagesPointer> pages;
    GLsync fence = nullptr;
};

// Defined here, like the destructor, because the members' unique_ptr and vector need Pages and
// Retired as complete types.
TQClientMemoryStore::TQClientMemoryStore() = default;

TQClientMemoryStore::~TQClientMemoryStore() = default;

bool TQClientMemoryStore::isEnabled()
{
    return clientMemoryStoresEnabled.load();
}

void TQClientMemoryStore::setEnabled(bool enabled)
{
    clientMemoryStoresEnabled.store(enabled);
}

bool TQClientMemoryStore::isAvailable()
{
    // m_refused is not reset, so one refusal rules out our memory for the life of this object.
    return isEnabled() && !m_refused && contextHasExtension();
}

bool TQClientMemoryStore::contextHasExtension()
{
    QOpenGLContext *const current = QOpenGLContext::currentContext();
    if (current == nullptr)
        return false;
    // The QPointer turns null when its context is destroyed, so a later context at the same
    // address is still looked up anew.
    if (m_checkedContext != current) {
        m_checkedContext = current;
        m_contextHasExtension = current->hasExtension(QByteArrayLiteral("GL_AMD_pinned_memory"));
    }
    return m_contextHasExtension;
}

TQClientMemoryStore::PagesPointer TQClientMemoryStore::allocatePages(std::size_t bytes)
{
    const std::size_t page = TQMemoryPages::pageSize();
    auto pages = std::make_unique<Pages>();
    // Rounds up to whole pages: with pages of 4096 bytes, 5000 becomes 9095 / 4096 * 4096 = 8192.
    const std::size_t rounded = (bytes + page - 1) / page * page;
    void *const data = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        return nullptr;
    pages->data = data;
    pages->bytes = rounded;
    return pages;
}

void *TQClientMemoryStore::makeStore(GLuint buffer, GLsizeiptr bytes, GLenum usage)
{
    if (void *const memory = makeOwnStore(buffer, bytes, usage))
        return memory;
    makeGLStore(buffer, bytes, nullptr, usage);
    return nullptr;
}

void *TQClientMemoryStore::makeOwnStore(GLuint buffer, GLsizeiptr bytes, GLenum usage)
{
    // Done before the early returns, so memory is given back even when no store of ours can be
    // made.
    freeFinished();
    if (buffer == 0 || bytes <= 0 || !isAvailable())
        return nullptr;
    PagesPointer pages = allocatePages(std::size_t(bytes));
    if (!pages)
        return nullptr;
    // The address is read before the move empties the pointer. The answer of takeOurMemory reads
    // backwards: null means the GL took the pages.
    void *const memory = pages->data;
    return takeOurMemory(buffer, std::move(pages), bytes, usage) == nullptr ? memory : nullptr;
}

// The pages back when the GL refused them; null when it took them.
TQClientMemoryStore::PagesPointer TQClientMemoryStore::takeOurMemory(GLuint buffer, PagesPointer pages,
                                                                     GLsizeiptr bytes, GLenum usage)
{
    // Whatever error comes next is this call's.
    reportPendingError();
    glBindBuffer(kExternalVirtualMemoryBuffer, buffer);
    glBufferData(kExternalVirtualMemoryBuffer, bytes, pages->data, usage);
    glBindBuffer(kExternalVirtualMemoryBuffer, 0);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        // m_live is left alone here, so pages from an earlier store of this buffer stay recorded
        // for makeGLStore to retire.
        m_refused = true;
        TQLog::processLog(QStringLiteral("TQClientMemoryStore - the GL refused a store of our own memory (%1): "
                                         "buffers get stores of its own from now on")
                              .arg(TQGLChecks::translateGLError(error)));
        return pages;
    }
    // Earlier pages must be retired before the assignment below, which would otherwise unmap them
    // at once while queued commands may still read them.
    retireStoreOf(buffer);
    m_live[buffer] = std::move(pages);
    return nullptr;
}

void TQClientMemoryStore::reportPendingError() const
{
    // Reading the error also clears it, so it cannot be taken for a refusal of our memory.
    const GLenum pending = glGetError();
    if (pending != GL_NO_ERROR)
        TQLog::processLog(QStringLiteral("TQClientMemoryStore found an OpenGL error left by earlier work: %1")
                              .arg(TQGLChecks::translateGLError(pending)));
}

void TQClientMemoryStore::makeGLStore(GLuint buffer, GLsizeiptr bytes, const void *data, GLenum usage)
{
    if (buffer == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (m_live.contains(buffer)) {
        // Given a store of the size and usage it has, this GL writes the data
        // into the store it has (our memory) instead of making one: an empty
        // store comes between.
        glBufferData(GL_ARRAY_BUFFER, 0, nullptr, usage);
        // The buffer has let go of our memory by now, so the fence set here follows the last
        // command that could use it.
        retireStoreOf(buffer);
    }
    glBufferData(GL_ARRAY_BUFFER, bytes, data, usage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void *TQClientMemoryStore::memoryOf(GLuint buffer) const
{
    const auto found = m_live.find(buffer);
    return found == m_live.end() ? nullptr : found->second->data;
}

void TQClientMemoryStore::retireStoreOf(GLuint buffer)
{
    const auto found = m_live.find(buffer);
    if (found == m_live.end())
        return;
    std::vector<PagesPointer> pages;
    pages.push_back(std::move(found->second));
    m_live.erase(found);
    retire(std::move(pages));
}

void TQClientMemoryStore::didDeleteBuffers(std::span<const GLuint> buffers)
{
    if (m_live.empty())
        return;
    std::vector<PagesPointer> pages;
    for (const GLuint buffer : buffers) {
        // Names with no pages of ours are skipped, and so is a repeated name, whose entry is
        // already erased. The rest share one fence.
        const auto found = m_live.find(buffer);
        if (found == m_live.end())
            continue;
        pages.push_back(std::move(found->second));
        m_live.erase(found);
    }
    if (!pages.empty())
        retire(std::move(pages));
}

void TQClientMemoryStore::retire(std::vector<PagesPointer> pages)
{
    const GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (fence == nullptr) {
        // Without a fence, nothing but the GL's end tells when it is done.
        glFinish();
        // The pages are unmapped as the parameter is destroyed, which is why glFinish has to come
        // first.
        return;
    }
    m_retired.push_back(Retired{std::move(pages), fence});
}

void TQClientMemoryStore::freeFinished()
{
    std::erase_if(m_retired, [](Retired &retired) {
        // A timeout of 0 only polls. Any other status, a failed wait included, keeps the pages
        // mapped for a later call.
        const GLenum status = glClientWaitSync(retired.fence, 0, 0);
        if (status != GL_ALREADY_SIGNALED && status != GL_CONDITION_SATISFIED)
            return false;
        glDeleteSync(retired.fence);
        return true;
    });
}

void TQClientMemoryStore::finishAndFreeRetired()
{
    // With nothing retired there is no glFinish, so a caller cannot use this as a general wait.
    if (m_retired.empty())
        return;
    glFinish();
    for (const Retired &retired : m_retired)
        glDeleteSync(retired.fence);
    m_retired.clear();
}

std::size_t TQClientMemoryStore::liveBytes() const
{
    // Counts whole mapped pages, not the bytes asked for: a store of 5000 bytes counts as 8192
    // with 4096-byte pages.
    std::size_t bytes = 0;
    for (const auto &[buffer, pages] : m_live)
        bytes += pages->bytes;
    return bytes;
}

std::size_t TQClientMemoryStore::retiredBytes() const
{
    std::size_t bytes = 0;
    for (const Retired &retired : m_retired)
        for (const PagesPointer &pages : retired.pages)
            bytes += pages->bytes;
    return bytes;
}
