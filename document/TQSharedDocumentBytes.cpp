/*
 * Shares a file's bytes between concurrent readers through one process-wide table keyed by file
 * identity. The table keeps weak references, so the bytes live just as long as some caller holds
 * them. A caller that finds no live bytes and no read under way marks the entry, reads with the
 * mutex released and then publishes the result. Callers that arrive meanwhile sleep on the
 * condition variable and look again.
 */
#include "document/TQSharedDocumentBytes.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace {

struct SharedDocumentEntry {
    std::weak_ptr<const QByteArray> bytes;
    bool reading = false;
};

struct SharedDocumentTable {
    std::mutex mutex;
    std::condition_variable readDone;
    std::map<TQReadOnlyFile::Identity, SharedDocumentEntry> entries;

    // Entries whose bytes nobody holds any more, other than the one in use.
    void dropReleased(const TQReadOnlyFile::Identity &keep)
    {
        std::erase_if(entries, [&keep](const auto &entry) {
            return entry.first != keep && !entry.second.reading && entry.second.bytes.expired();
        });
    }
};

SharedDocumentTable &sharedDocumentTable()
{
    static SharedDocumentTable table;
    return table;
}

} // namespace

TQSharedDocumentBytes::Bytes TQSharedDocumentBytes::bytesOfFile_read(const TQReadOnlyFile::Identity &file,
                                                                    const std::function<Bytes()> &read)
{
    SharedDocumentTable &table = sharedDocumentTable();
    std::unique_lock lock(table.mutex);
    for (;;) {
        // Looked up afresh on each pass, since a read that gave nothing erases the entry while
        // others wait.
        SharedDocumentEntry &entry = table.entries[file];
        if (Bytes held = entry.bytes.lock())
            return held;
        if (!entry.reading)
            break;
        table.readDone.wait(lock);
    }
    table.entries[file].reading = true;
    lock.unlock();

    Bytes bytes;
    try {
        bytes = read();
    } catch (...) {
        lock.lock();
        table.entries[file].reading = false;
        table.readDone.notify_all();
        throw;
    }

    lock.lock();
    SharedDocumentEntry &entry = table.entries[file];
    entry.reading = false;
    entry.bytes = bytes;
    table.dropReleased(file);
    if (!bytes)
        table.entries.erase(file);
    table.readDone.notify_all();
    return bytes;
}
