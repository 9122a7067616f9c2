/*
 * Opens a file, records its identity from the open descriptor, and reads parts of it by position
 * with pread. A read first checks its length against the size limit, then gets its buffer through
 * TQMemoryGuard, then fills it in one go or in stretches on several threads. Any part that cannot
 * be filled fails the whole read, so a caller gets either every byte asked for or none.
 */
#include "platform/TQReadOnlyFile.h"

#include "platform/TQConcurrent.h"
#include "platform/TQMemoryGuard.h"
#include "platform/TQMemoryPages.h"

#include <QFile>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 kLargestDocumentSize = (qint64(4) << 30) + (qint64(256) << 20);
// Reads from this size on are spread over the cores.
constexpr qint64 kConcurrentReadStretch = qint64(4) << 20;

// Zero means that no bound is set and the machine's own limit applies alone.
std::atomic<qint64> &readOnlyFileSizeBound()
{
    static std::atomic<qint64> bound{0};
    return bound;
}

qint64 machineMemoryBytes()
{
    qint64 bytes = kLargestDocumentSize;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 for a value it cannot give; the fixed limit then stands by itself.
    if (pages > 0 && pageSize > 0)
        bytes = std::min(bytes, qint64(pages) * qint64(pageSize));
    return bytes;
}

QString readOnlyFileSystemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString TQReadOnlyFile::failureDescription(Failure failure)
{
    switch (failure) {
    case Failure::None:
        return QStringLiteral("no failure");
    case Failure::Unreadable:
        return QStringLiteral("not readable");
    case Failure::TooLarge:
        return QStringLiteral("too large");
    case Failure::NoMemory:
        return QStringLiteral("not enough memory");
    }
    return QString();
}

qint64 TQReadOnlyFile::largestReadableSize()
{
    const qint64 rule = machineMemoryBytes();
    const qint64 bound = readOnlyFileSizeBound().load();
    // A set bound can only lower the limit: one above the machine's rule has no effect.
    return bound > 0 ? std::min(bound, rule) : rule;
}

qint64 TQReadOnlyFile::setLargestReadableSize(qint64 bytes)
{
    // A negative size is stored as 0 and so removes the bound.
    return readOnlyFileSizeBound().exchange(std::max<qint64>(bytes, 0));
}

TQReadOnlyFile::~TQReadOnlyFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool TQReadOnlyFile::open(const QString &path, QString *reason)
{
    // The old descriptor is closed before the new path is tried, so a failed open leaves the
    // object closed rather than on the earlier file.
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        if (reason != nullptr)
            *reason = readOnlyFileSystemMessage(errno);
        return false;
    }
    struct stat status {};
    // Opening a folder read-only succeeds on Linux, so folders have to be turned away here.
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        // The status starts zeroed, so after a failed fstat it does not look like a folder and
        // errno is used. The error is saved before close, which may change errno.
        const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
        ::close(descriptor);
        if (reason != nullptr)
            *reason = error == EISDIR ? QStringLiteral("Is a directory") : readOnlyFileSystemMessage(error);
        return false;
    }
    m_descriptor = descriptor;
    // The size is the one at opening; size() does not follow later growth. The modification time
    // is joined into one count, so 2 s and 5 ns become 2000000005.
    m_identity = Identity{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), qint64(status.st_size),
                          qint64(status.st_mtim.tv_sec) * 1000000000 + qint64(status.st_mtim.tv_nsec)};
    return true;
}

bool TQReadOnlyFile::readInto(qint64 offset, char *buffer, qint64 length) const
{
    if (m_descriptor < 0 || offset < 0 || length < 0)
        return false;
    // pread may return fewer bytes than asked, so the loop moves on by what came and asks for the
    // rest. A length of 0 succeeds without reading.
    while (length > 0) {
        const ssize_t read = ::pread(m_descriptor, buffer, std::size_t(length), off_t(offset));
        if (read < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before the requested bytes did, which counts as a failure just
        // as an error does.
        if (read <= 0)
            return false;
        buffer += read;
        offset += read;
        length -= read;
    }
    return true;
}

std::optional<QByteArray> TQReadOnlyFile::read(qint64 offset, qint64 length, Failure &failure) const
{
    if (length > largestReadableSize()) {
        failure = Failure::TooLarge;
        return std::nullopt;
    }
    // A negative length gets an empty buffer here and is then refused by readInto, so it ends as
    // Unreadable.
    std::optional<QByteArray> bytes = TQMemoryGuard::allocateBytes(std::size_t(std::max<qint64>(length, 0)));
    if (!bytes) {
        failure = Failure::NoMemory;
        return std::nullopt;
    }
    char *buffer = bytes->data();
    bool whole = true;
    // Below two stretches, 8 MiB, the calling thread reads everything itself: a 6 MiB read is not
    // split, a 12 MiB one is.
    if (length < 2 * kConcurrentReadStretch) {
        whole = readInto(offset, buffer, length);
    } else {
        // Each stretch also brings in its new pages, in one request rather
        // than a fault a page as the system copies into them.
        const std::size_t stretches =
            TQConcurrent::evenChunkCount(std::size_t(length), std::size_t(kConcurrentReadStretch), 64);
        // One char per stretch gives each task its own byte to write; vector<bool> packs its flags
        // together, and tasks writing neighbours would race.
        std::vector<char> complete(stretches, 0);
        TQConcurrent::concurrentForEvenChunks(std::size_t(length), stretches,
                                              [&](std::size_t stretch, std::size_t begin, std::size_t end) {
            // The result is ignored because pages not brought in here still come in as pread
            // writes to them.
            TQMemoryPages::populateForWriting(buffer + begin, end - begin);
            complete[stretch] = readInto(offset + qint64(begin), buffer + begin, qint64(end - begin));
        });
        whole = std::find(complete.begin(), complete.end(), 0) == complete.end();
    }
    if (!whole) {
        failure = Failure::Unreadable;
        return std::nullopt;
    }
    failure = Failure::None;
    return bytes;
}

std::optional<QByteArray> TQReadOnlyFile::readWholeFile(const QString &path, Failure &failure, QString *reason)
{
    TQReadOnlyFile file;
    if (!file.open(path, reason)) {
        failure = Failure::Unreadable;
        return std::nullopt;
    }
    // An empty file gives an empty array with Failure::None, not a missing result.
    return file.read(0, file.size(), failure);
}
