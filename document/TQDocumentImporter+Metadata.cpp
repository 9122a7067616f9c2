// Quick reads of a document's metadata and previews for the library, without
// importing it.
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "platform/TQResources.h"

namespace {

// A record's text, or "?" when it has none.
QString formulaOf(QByteArrayView structureRecord)
{
    return TQDecoder(structureRecord).decodeStringForKey("CFOR").value_or(QStringLiteral("?"));
}

// No format is named, so Qt works it out from the bytes. Bytes it cannot read give no value
// instead of a null image, which keeps null images out of the lists built below.
std::optional<QImage> imageFromData(const QByteArray &bytes)
{
    QImage image;
    if (!image.loadFromData(bytes))
        return std::nullopt;
    return image;
}

} // namespace

// The per-structure reads below start here: the STRS payload is split into one block per structure
// without building any structure. No value means that the bytes gave no tag map, that STRS is
// absent or that the split failed. The blocks are views that own nothing, so they must not be kept
// beyond the bytes they point into.
std::optional<std::vector<QByteArrayView>> TQDocumentImporter::structureBlocks() const
{
    const std::optional<TQDecoder::TagMap> map = TQDecoder::dictionaryForData(quickReadData());
    if (!map)
        return std::nullopt;
    const auto strs = map->constFind(QStringLiteral("STRS"));
    if (strs == map->constEnd())
        return std::nullopt;
    return splitData(*strs);
}

std::optional<QByteArrayView> TQDocumentImporter::dataForFirstStructure() const
{
    const std::optional<std::vector<QByteArrayView>> blocks = structureBlocks();
    // A list without blocks is answered like a missing one, because front() on an empty vector is
    // undefined.
    if (!blocks || blocks->empty())
        return std::nullopt;
    return blocks->front();
}

// Answers for the first structure alone, as do keywords, spaceGroupString, volume and density;
// later structures are not looked at.
std::optional<TQAttributedString> TQDocumentImporter::notes() const
{
    const std::optional<QByteArrayView> first = dataForFirstStructure();
    return first ? TQDecoder(*first).decodeAttributedStringForKey("NOTE") : std::nullopt;
}

std::optional<QStringList> TQDocumentImporter::keywords() const
{
    const std::optional<QByteArrayView> first = dataForFirstStructure();
    return first ? TQDecoder(*first).decodeArrayOfStringsForKey("KWRD") : std::nullopt;
}

std::optional<QString> TQDocumentImporter::spaceGroupString() const
{
    const std::optional<QByteArrayView> first = dataForFirstStructure();
    return first ? TQDecoder(*first).decodeStringForKey("SPGR") : std::nullopt;
}

// Without a first structure the answer is 0.0, which a caller cannot tell from a stored zero. The
// same holds for density.
double TQDocumentImporter::volume() const
{
    const std::optional<QByteArrayView> first = dataForFirstStructure();
    return first ? TQDecoder(*first).decodeDoubleForKey("CVOL") : 0.0;
}

double TQDocumentImporter::density() const
{
    const std::optional<QByteArrayView> first = dataForFirstStructure();
    return first ? TQDecoder(*first).decodeDoubleForKey("DENS") : 0.0;
}

std::optional<QStringList> TQDocumentImporter::generateFormulaeStrings() const
{
    const std::optional<std::vector<QByteArrayView>> blocks = structureBlocks();
    if (!blocks || blocks->empty())
        return std::nullopt;
    QStringList formulae;
    formulae.reserve(qsizetype(blocks->size()));
    // A record without a formula still adds its "?", so the entry at position n belongs to record
    // n.
    for (QByteArrayView block : *blocks)
        formulae << formulaOf(block);
    return formulae;
}

bool TQDocumentImporter::containsStructureType(const QString &type) const
{
    const std::optional<std::vector<QByteArrayView>> blocks = structureBlocks();
    if (!blocks)
        return false;
    for (QByteArrayView block : *blocks) {
        const std::optional<QString> blockType = TQDecoder(block).decodeStringForKey("TYPE");
        // The search ends at the first record without a type, so the records after it are not
        // looked at.
        if (!blockType)
            return false;
        if (*blockType == type)
            return true;
    }
    return false;
}

// The two references are written only when the result is true; on false the caller's values stay
// as they were.
bool TQDocumentImporter::loadAnimationTimePerFrame_loopBack(double &timePerFrame, bool &loopBack) const
{
    const std::optional<TQDecoder::TagMap> map = TQDecoder::dictionaryForData(quickReadData());
    if (!map)
        return false;
    const auto wins = map->constFind(QStringLiteral("WINS"));
    if (wins == map->constEnd())
        return false;
    const TQDecoder record(*wins);
    // The frame time decides whether there are animation settings at all. The loop flag is
    // optional beside it and counts as true when absent.
    if (!record.hasKey("ATPS"))
        return false;
    timePerFrame = record.decodeDoubleForKey("ATPS");
    loopBack = record.decodeBoolForKey_default("ALBF", true);
    return true;
}

// Looks at the document's own PREV tag; the structure records have a PREV of their own, which does
// not count here.
bool TQDocumentImporter::hasDocumentPreview() const
{
    return TQDecoder(quickReadData()).hasKey("PREV");
}

std::optional<QImage> TQDocumentImporter::documentPreview() const
{
    return TQDecoder(quickReadData()).decodeImageForKey("PREV");
}

std::optional<QByteArray> TQDocumentImporter::documentPreviewData() const
{
    return TQDecoder(quickReadData()).copyDataForKey("PREV");
}

// A max below 1 means no limit. The limit counts previews found, not records visited: with max 2
// and a first record that has none, the previews of the second and third are returned.
std::optional<QList<QByteArray>> TQDocumentImporter::structurePreviewsDataArrayWithMaxCount(int max) const
{
    const std::optional<std::vector<QByteArrayView>> blocks = structureBlocks();
    if (!blocks)
        return std::nullopt;
    QList<QByteArray> previews;
    for (QByteArrayView block : *blocks) {
        if (std::optional<QByteArray> preview = TQDecoder(block).copyDataForKey("PREV")) {
            previews << *preview;
            if (max >= 1 && previews.size() >= max)
                break;
        }
    }
    return previews;
}

std::optional<QList<QByteArray>> TQDocumentImporter::structurePreviewsDataArrayStopAfterFirst(bool stopAfterFirst) const
{
    return structurePreviewsDataArrayWithMaxCount(stopAfterFirst ? 1 : 0);
}

// Previews that cannot be read as images are left out, so the list can be shorter than the one of
// raw bytes.
std::optional<QList<QImage>> TQDocumentImporter::structurePreviewsStopAfterFirst(bool stopAfterFirst) const
{
    const std::optional<QList<QByteArray>> previews = structurePreviewsDataArrayStopAfterFirst(stopAfterFirst);
    if (!previews)
        return std::nullopt;
    QList<QImage> images;
    for (const QByteArray &bytes : *previews) {
        if (std::optional<QImage> image = imageFromData(bytes))
            images << *image;
    }
    return images;
}

// This is the preview of the first record that has one, not necessarily of the first record. The
// search stops at its bytes before they are decoded, so if they are no readable image the result
// is empty and later previews are not tried.
std::optional<QImage> TQDocumentImporter::firstStructurePreview() const
{
    const std::optional<QList<QImage>> previews = structurePreviewsStopAfterFirst(true);
    if (!previews || previews->isEmpty())
        return std::nullopt;
    return previews->front();
}

std::optional<QByteArray> TQDocumentImporter::firstStructurePreviewData() const
{
    const std::optional<QList<QByteArray>> previews = structurePreviewsDataArrayStopAfterFirst(true);
    if (!previews || previews->isEmpty())
        return std::nullopt;
    return previews->front();
}

// The document preview comes first, then those of the structures. With neither, the result is an
// empty list, not a missing value.
std::optional<QList<QImage>> TQDocumentImporter::previewImages() const
{
    QList<QImage> images;
    if (std::optional<QImage> preview = documentPreview())
        images << *preview;
    if (std::optional<QList<QImage>> previews = structurePreviews())
        images << *previews;
    return images;
}

// max limits the structure previews alone, and the document preview comes on top: a max of 3 can
// give four entries.
QList<QByteArray> TQDocumentImporter::previewDataArrayWithMaxCount(int max) const
{
    QList<QByteArray> previews;
    if (std::optional<QByteArray> preview = documentPreviewData())
        previews << *preview;
    if (std::optional<QList<QByteArray>> structurePreviews = structurePreviewsDataArrayWithMaxCount(max))
        previews << *structurePreviews;
    return previews;
}

// Tries the document preview, then a structure preview, and last the icon, so the caller gets an
// image even for a document without previews.
std::optional<QImage> TQDocumentImporter::previewImage() const
{
    if (std::optional<QImage> preview = documentPreview())
        return preview;
    if (std::optional<QImage> preview = firstStructurePreview())
        return preview;
    return iconImage();
}

// Follows the same order as previewImage but has no icon to end with, so it can come back empty.
std::optional<QByteArray> TQDocumentImporter::previewData() const
{
    if (std::optional<QByteArray> preview = documentPreviewData())
        return preview;
    return firstStructurePreviewData();
}

// QImage reports no error here: if the resource cannot be loaded, the image is null.
QImage TQDocumentImporter::iconImage() const
{
    return QImage(TQResources::pathForResource(QStringLiteral("images/doc-tqdx.png")));
}
