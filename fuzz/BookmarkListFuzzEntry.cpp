// libFuzzer entry for the bookmark lists stored in the settings (Recents,
// Favourites, User Files): whatever the bytes, reading them gives entries or
// nothing, the entries form a tree that ends, and turning them into library
// nodes (which reads each bookmark) neither crashes nor hangs. The bytes are
// also read as one bookmark.
#include "fuzz/FuzzApplication.h"
#include "library/TQBookmarkData.h"
#include "library/TQFileBookmarkObject.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

volatile std::uint64_t g_bookmarkListSink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    prepareFuzzProcess();

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::uint64_t sum = std::uint64_t(TQBookmarkData::recordedPathOfBookmark(bytes).size());
    sum += std::uint64_t(TQBookmarkData::URLForBookmark(bytes).isEmpty());
    for (const TQFileBookmarkObjectRef &entry : TQFileBookmarkObject::entriesWithArchivedData(bytes)) {
        sum += std::uint64_t(entry->description().size());
        if (const TQLibraryObjectRef node = entry->fileBrowserObject())
            sum += std::uint64_t(node->descendants().size()) + std::uint64_t(node->title().size());
    }
    g_bookmarkListSink = g_bookmarkListSink + sum;
    return 0;
}
