// libFuzzer entry for library objects on the clipboard: whatever another
// program put under the private type, reading it gives one object or none, and
// what is read is used as a drop uses it (its outline as text, its files, its
// formula) without a crash, a hang or a read of freed memory.
#include "fuzz/FuzzApplication.h"
#include "library/TQLibraryObject.h"

#include <QByteArray>
#include <QMimeData>

#include <cstddef>
#include <cstdint>

namespace {

volatile std::uint64_t g_libraryObjectSink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    prepareFuzzProcess();

    QMimeData pasteboard;
    pasteboard.setData(TQLibraryObject::libraryObjectPasteboardType,
                       QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    std::uint64_t sum = 0;
    for (const TQLibraryObjectRef &object : TQLibraryObject::libraryObjectsFromPasteboard(&pasteboard)) {
        sum += std::uint64_t(object->description().size());
        for (const TQLibraryObjectRef &leaf : object->descendants())
            sum += std::uint64_t(leaf->subscriptedFormulaString().size()) + std::uint64_t(leaf->keywordString().size());
        sum += std::uint64_t(object->dataForFormulaeDictionaries().size());
    }
    g_libraryObjectSink = g_libraryObjectSink + sum;
    return 0;
}
