// libFuzzer entry for the element table stored in the settings: whatever the
// bytes, reading them gives a table or nothing, and a table read is used as
// the program uses it (symbols, colours, radii, descriptions) without
// a crash, a hang or undefined behaviour.
#include "fuzz/FuzzApplication.h"
#include "model/TQElement.h"
#include "model/TQElementsController.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

volatile std::uint64_t g_elementTableSink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    prepareFuzzProcess();

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<TQElementTable> table = TQElementsController::elementTableWithArchivedData(bytes);
    if (!table)
        return 0;
    std::uint64_t sum = 0;
    for (const std::shared_ptr<TQElement> &element : *table) {
        sum += std::uint64_t(element->symbol().size()) + std::uint64_t(element->description().size());
        sum += std::uint64_t(element->color().isValid()) + std::uint64_t(element->atomicNumber() & 0xff);
        sum += std::uint64_t(TQElementsController::validateElementSymbol(element->symbol()).size());
    }
    // The archive written back from what was read must read again.
    const std::optional<TQElementTable> again =
        TQElementsController::elementTableWithArchivedData(TQElementsController::archivedDataWithElementTable(*table));
    if (!again || again->size() != table->size())
        __builtin_trap();
    g_elementTableSink = g_elementTableSink + sum;
    return 0;
}
