// libFuzzer entry for the document reader's byte-level parts: the tagged
// record container (top level and nested), every typed read of the tag map
// (RTF notes included), the cursor reader, the volumetric dataset records and
// the compressed-document decoder. Whatever the bytes,
// nothing may crash, hang or touch memory outside the input.
#include "document/TQCompressedDocument.h"
#include "document/TQDataLoader.h"
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "document/TQFileImporter.h"
#include "platform/TQLog.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Keeps results observable so the reads are not optimised away.
volatile std::uint64_t g_sink = 0;

void consume(double value) { g_sink = g_sink + std::uint64_t(value == value ? 1 : 2); }
void consume(std::uint64_t value) { g_sink = g_sink + value; }

void exerciseTypedReads(const TQDecoder &decoder, TQDecoder::Tag tag)
{
    consume(std::uint64_t(decoder.decodeIntForKey(tag)));
    consume(std::uint64_t(decoder.decodeLongForKey(tag)));
    consume(std::uint64_t(decoder.decodeShortForKey(tag)));
    consume(std::uint64_t(decoder.decodeCharForKey(tag)));
    consume(std::uint64_t(decoder.decodeBoolForKey(tag)));
    consume(decoder.decodeFloatForKey(tag));
    consume(decoder.decodeDoubleForKey(tag));
    consume(decoder.decodeCGRectForKey(tag).width());
    consume(decoder.decodeVectorForKey(tag).z);
    consume(std::uint64_t(decoder.decodeIntVectorForKey(tag).z));
    consume(decoder.decodeMatrixForKey(tag).m33);
    consume(std::uint64_t(decoder.decodeIntMatrixForKey(tag).m33));
    consume(decoder.decodeRangeRecForKey(tag).max);
    consume(decoder.decodeColorRecForKey(tag).alpha);
    consume(decoder.legacyDecodeColorRecForKey(tag).alpha);
    consume(std::uint64_t(decoder.decodeReflectivityRecForKey(tag).focus));
    if (const auto text = decoder.decodeStringForKey(tag))
        consume(std::uint64_t(text->size()));
    if (const auto texts = decoder.decodeArrayOfStringsForKey(tag))
        consume(std::uint64_t(texts->size()));
    if (const auto notes = decoder.decodeAttributedStringForKey(tag))
        consume(std::uint64_t(notes->length()));
    qsizetype count = 0;
    if (const auto vectors = decoder.decodeArrayOfVectorsWithCount_forKey(count, tag))
        consume(vectors->empty() ? 0.0 : vectors->back().z);
}

void exerciseCursor(QByteArrayView bytes)
{
    TQDataLoader loader;
    if (!loader.initWithData(bytes))
        return;
    // The payload's own bytes choose the reads, so the fuzzer steers them.
    while (!loader.atEnd()) {
        switch (loader.getByte() % 12) {
        case 0: consume(std::uint64_t(loader.getFourBytes())); break;
        case 1: consume(loader.getDouble()); break;
        case 2: consume(loader.getVectorRec().z); break;
        case 3: consume(std::uint64_t(loader.getIntMatrixRec().m33)); break;
        case 4: if (auto text = loader.getString()) consume(std::uint64_t(text->size())); break;
        case 5: if (auto texts = loader.getArrayOfStrings()) consume(std::uint64_t(texts->size())); break;
        case 6:
            if (auto data = loader.getDataWithLength(loader.getTwoBytes()))
                consume(std::uint64_t(data->size()));
            break;
        case 7:
            if (auto text = loader.getUnicodeStringWithLength(loader.getByte()))
                consume(std::uint64_t(text->size()));
            break;
        case 8: consume(std::uint64_t(loader.getReflectivityRec().focus)); break;
        case 9: consume(loader.getColorRecFromRGBColor().blue); break;
        case 10: consume(std::uint64_t(loader.getTag())); break;
        default: loader.setFlipBytes(!loader.flipBytes()); break;
        }
    }
}

void exerciseContainer(QByteArrayView bytes, int depth);

// The payload as a block list and as a counted list, each block a container.
void exerciseLists(QByteArrayView bytes, int depth)
{
    if (const auto blocks = TQFileImporter::splitData(bytes)) {
        for (QByteArrayView block : *blocks)
            exerciseContainer(block, depth + 1);
    }
    if (bytes.size() >= 4) {
        if (const auto blocks = TQFileImporter::splitData(bytes.sliced(4)))
            consume(std::uint64_t(blocks->size()));
    }
}

void exerciseContainer(QByteArrayView bytes, int depth)
{
    const TQDecoder decoder(bytes);
    if (const auto map = TQDecoder::dictionaryForData(bytes)) {
        for (auto entry = map->cbegin(); entry != map->cend(); ++entry) {
            const QByteArray tag = entry.key().toUtf8();
            exerciseTypedReads(decoder, tag);
            if (depth < 3) {
                exerciseContainer(entry.value(), depth + 1);
                exerciseLists(entry.value(), depth);
            }
            if (entry.key() == QLatin1String("DATA"))
                consume(std::uint64_t(TQDocumentImporter::decodeVolumetricDataWithData(entry.value()).size()));
            exerciseCursor(entry.value());
        }
    }
}

void exerciseDecompressor(QByteArrayView bytes)
{
    if (TQCompressedDocument::isCompressedData(bytes)) {
        if (const auto plain = TQCompressedDocument::decompressedData(bytes))
            exerciseContainer(*plain, 0);
        return;
    }
    // The bytes as a bare stream into an output whose size they choose.
    if (bytes.isEmpty())
        return;
    const std::size_t capacity = std::size_t(std::uint8_t(bytes[0])) * 64;
    std::vector<std::uint8_t> out(capacity);
    const QByteArrayView stream = bytes.sliced(1);
    consume(std::uint64_t(decompressTQDZStream(out.data(), out.size(),
                                               reinterpret_cast<const std::uint8_t *>(stream.data()),
                                               std::size_t(stream.size()))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The readers' diagnostics would drown the fuzzer's output.
    static const bool quiet = (TQLog::setProcessLogSink([](const QString &) {}), true);
    (void)quiet;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    exerciseContainer(bytes, 0);
    exerciseDecompressor(bytes);
    return 0;
}
