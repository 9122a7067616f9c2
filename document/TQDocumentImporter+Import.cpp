// The import of a whole document: the format version, the window state, the
// structure list and the structure to select first.
#include "document/TQDataLoader.h"
#include "document/TQDecoder.h"
#include "document/TQDocumentBytes.h"
#include "document/TQDocumentImporter.h"
#include "document/TQWindowState.h"
#include "foundation/TQAlerts.h"
#include "platform/TQLog.h"
#include "platform/TQMainThread.h"
#include "platform/TQMemoryGuard.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// Turns the bytes of a document into a window state, a list of structure indexes and the
// structures themselves, all kept on the importer. importData wraps importDocument, which splits
// the bytes into tagged payloads and checks the format version before it decodes anything else.
// Running out of memory or a standard exception leads to abandonImport, which empties that state
// again and records the failure. The selection methods at the end read the stored window state and
// structures, so they depend on an import having run first.
constexpr std::uint32_t kNewestFormatVersion = 10;

// A missing tag gives no value, while a tag with an empty payload gives a view of size 0;
// importDocument relies on that difference for STRS. The view owns nothing and lasts only as long
// as the bytes it points into.
std::optional<QByteArrayView> payloadOf(const TQDecoder::TagMap &map, const QString &tag)
{
    const auto entry = map.constFind(tag);
    if (entry == map.constEnd())
        return std::nullopt;
    return *entry;
}

} // namespace

bool TQDocumentImporter::importData()
{
    try {
        // No result means memory ran out. A false from importDocument is passed on as it is,
        // without abandonImport.
        if (const std::optional<bool> imported = TQMemoryGuard::attempt([this] { return importDocument(); }))
            return *imported;
        abandonImport(TQReadOnlyFile::Failure::NoMemory, QStringLiteral("not enough memory"));
    } catch (const std::exception &exception) {
        abandonImport(TQReadOnlyFile::Failure::Unreadable, QString::fromLocal8Bit(exception.what()));
    }
    return false;
}

void TQDocumentImporter::abandonImport(TQReadOnlyFile::Failure failure, const QString &reason)
{
    // What was built is let go here, on the importing thread.
    setStructures({});
    setWinState(nullptr);
    setStructureListIndices(std::nullopt);
    m_curStructure.reset();
    // The context carries the atom list used while decoding, so it is reset along with the
    // structures.
    m_context = StructureContext();
    setReadFailure(failure);
    TQLog::processLog(QStringLiteral("TQDocumentImporter gave up reading %1: %2").arg(filename(), reason));
}

bool TQDocumentImporter::importDocument()
{
    const QByteArray &bytes = data();
    // Asked only after data(), so that a failure recorded while getting the bytes is seen.
    if (readFailure() != TQReadOnlyFile::Failure::None)
        return false;
    const std::optional<TQDecoder::TagMap> map = TQDecoder::dictionaryForData(bytes);
    if (!map)
        return false;
    if (!verifyFormatWithData(payloadOf(*map, QStringLiteral("FVER"))))
        return false;
    setWinState(winStateWithData(payloadOf(*map, QStringLiteral("WINS"))));
    setStructureListIndices(structureListIndicesWithData(payloadOf(*map, QStringLiteral("STRI"))));
    const std::optional<QByteArrayView> list = payloadOf(*map, QStringLiteral("STRS"));
    std::optional<std::vector<std::shared_ptr<TQStructure>>> structures = structuresWithData(list);
    // A missing STRS and one that cannot be split both store an empty list; only the first counts
    // as success.
    setStructures(structures ? std::move(*structures) : std::vector<std::shared_ptr<TQStructure>>());
    // A structure list that is there but gives nothing is a failed import,
    // not an empty document.
    return !list || !this->structures().empty();
}

bool TQDocumentImporter::verifyFormatWithData(const std::optional<QByteArrayView> &data)
{
    if (!data)
        return true;
    // Bytes a short payload lacks read as zero.
    unsigned char bytes[4] = {};
    // memcpy must not be given a null pointer, which an empty view may hold. Bytes past the fourth
    // are ignored.
    if (!data->isEmpty())
        std::memcpy(bytes, data->data(), std::size_t(std::min<qsizetype>(data->size(), 4)));
    const std::uint32_t version = TQDocumentBytes::u32(bytes);
    // Versions 0 to 10 pass and 11 is the first refused; an empty payload reads as 0 and passes.
    if (version <= kNewestFormatVersion)
        return true;
    // Shown even when errors are hidden: the user must know why nothing opens.
    // The version is unsigned: 4294967295 is shown as itself, not as -1.
    const QString info = QString::asprintf(
        "Sorry, this file was saved in a newer file format (%u), which this program is unable to read.", version);
    TQMainThread::runBlockOnMainThread([info] {
        TQAlerts::showAlertWithMessageText_infoText(QStringLiteral("Unknown file format"), info);
    });
    return false;
}

std::optional<QList<qint32>> TQDocumentImporter::structureListIndicesWithData(const std::optional<QByteArrayView> &data)
{
    TQDataLoader loader;
    if (!data || !loader.initWithData(*data))
        return std::nullopt;
    const std::uint32_t count = loader.getFourBytes();
    if (count == 0 || loader.overrun())
        return std::nullopt;
    QList<qint32> indices;
    for (std::uint32_t i = 0; i < count; ++i) {
        const qint32 index = loader.getInt();
        // A payload that ends early keeps what was read: a count of 5 followed by three indexes
        // gives three.
        if (loader.overrun())
            break;
        indices << index;
    }
    return indices;
}

std::optional<std::vector<std::shared_ptr<TQStructure>>>
TQDocumentImporter::structuresWithData(const std::optional<QByteArrayView> &data)
{
    if (!data)
        return std::nullopt;
    const std::optional<std::vector<QByteArrayView>> blocks = splitData(*data);
    if (!blocks)
        return std::nullopt;
    std::vector<std::shared_ptr<TQStructure>> structures;
    for (QByteArrayView block : *blocks) {
        // A block that gives no structure is skipped, so later ones move up: if the second of
        // three fails, the third lands at index 1.
        if (std::shared_ptr<TQStructure> structure = structureWithData(block))
            structures.push_back(std::move(structure));
    }
    return structures;
}

std::shared_ptr<TQStructure> TQDocumentImporter::structureWithPrimarySelection() const
{
    const std::shared_ptr<TQWindowState> state = winState();
    const std::vector<std::shared_ptr<TQStructure>> &list = structures();
    if (!state || list.empty())
        return nullptr;
    const qint64 index = state->primarySelectionIndex();
    if (index >= 0 && index < qint64(list.size()))
        return list[std::size_t(index)];
    // The largest qint64 stands for the first structure; negative and other out-of-range indexes
    // select nothing.
    if (index == std::numeric_limits<qint64>::max())
        return list.front();
    return nullptr;
}

// The stored number is returned without a range check, unlike in structureWithPrimarySelection.
qint64 TQDocumentImporter::primarySelectionIndex() const
{
    const std::shared_ptr<TQWindowState> state = winState();
    return state ? state->primarySelectionIndex() : 0;
}
