// libFuzzer entry for the bookmark lists stored in the settings (Recents,
// Favourites, User Files): whatever the bytes, reading them gives entries or
// nothing, the entries form a tree that ends, and turning them into library
// nodes (which reads each bookmark) neither crashes nor hangs. The bytes are
// also read as one bookmark.
#include "library/TQBookmarkData.h"
#include "library/TQFileBookmarkObject.h"
#include "platform/TQLog.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

volatile std::uint64_t g_bookmarkListSink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool quiet = (TQLog::setProcessLogSink([](const QString &) {}), true);
    static int argc = 1;
    static char name[] = "tq_fuzz_bookmark_list";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *application = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)quiet;
    (void)application;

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
