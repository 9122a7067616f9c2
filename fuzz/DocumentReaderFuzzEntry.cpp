// libFuzzer entry for the document reader: the tagged record container (top
// level and nested), every typed read of the tag map (RTF notes included), the
// cursor reader, the element records of every structure record (sites, atoms,
// rules, bonds, polyhedra, atom vectors, lattice planes, scene records, datasets), the
// quick metadata reads, the whole import of a document into structures and
// the compressed-document decoder, and the reads of the same bytes as a
// file. Whatever the bytes, nothing may crash, hang or touch memory outside
// the input.
#include "document/TQCompressedDocument.h"
#include "document/TQDataLoader.h"
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "document/TQFileImporter.h"
#include "foundation/TQAlerts.h"
#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"

#include <QByteArrayView>
#include <QGuiApplication>
#include <QDir>

#include <sys/mman.h>
#include <unistd.h>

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

template <class List>
void consumeList(const List &list)
{
    consume(std::uint64_t(list ? list->size() + 1 : 0));
}

// One structure record's element lists, each decoded with what the lists
// before it produced, the way an import reads them.
void exerciseStructureRecord(QByteArrayView bytes)
{
    const TQDecoder record(bytes);
    TQDocumentImporter importer;
    importer.setHideErrors(true);
    TQDocumentImporter::StructureContext context;
    context.isMolecule = record.decodeStringForKey("TYPE") == QStringLiteral("Molecule");
    context.oriMat = record.decodeMatrixForKey("OMAT");
    context.hasEllipsoids = record.decodeBoolForKey("Ell?");
    context.polyFrameStyle = record.decodeIntForKey("PFr#");
    context.polyFrameWidth = record.decodeDoubleForKey("PFWD");
    importer.setStructureContext(context);
    importer.setAtomReflectivityRec(record.decodeReflectivityRecForKey("AREF"));

    consume(importer.decodePlotSpecsWithData(record.dataForKey("PLOT")) ? 1.0 : 0.0);
    consume(importer.decodeAxesWithData(record.dataForKey("AXES")) ? 1.0 : 0.0);
    consume(importer.decodeCellFrameWithData(record.dataForKey("CELF")) ? 1.0 : 0.0);
    consumeList(importer.decodeGepsWithData(record.dataForKey("GEPS")));
    consume(std::uint64_t(importer.decodeLatticePlanesWithData_legacyFormat(record.dataForKey("LPLS"), false).size()));
    consume(std::uint64_t(importer.decodeLatticePlanesWithData_legacyFormat(record.dataForKey("PLNS"), true).size()));

    context.sites = importer.decodeSitesWithData(record.dataForKey("SITS"));
    importer.setStructureContext(context);
    context.atoms = importer.decodeAtomsWithData(record.dataForKey("ATMS"));
    context.bondSpecs = importer.decodeBondSpecsWithData(record.dataForKey("BSPS"));
    importer.setStructureContext(context);
    consumeList(context.sites);
    consumeList(context.atoms);
    consumeList(importer.decodeBondsWithData(record.dataForKey("BNDS")));
    consumeList(importer.decodePolyhedraWithData(record.dataForKey("POLY")));
    consumeList(importer.decodeAtomVectorsWithData(record.dataForKey("AVEC")));
}

// The library's reads of a document that is never imported.
void exerciseMetadata(QByteArrayView bytes)
{
    TQDocumentImporter importer;
    importer.setData(bytes.toByteArray());
    if (const auto formulae = importer.generateFormulaeStrings())
        consume(std::uint64_t(formulae->size()));
    consume(std::uint64_t(importer.containsCrystal() + importer.containsMolecule()));
    consume(importer.volume() + importer.density());
    if (const auto keywords = importer.keywords())
        consume(std::uint64_t(keywords->size()));
    double time = 0;
    bool loop = false;
    consume(std::uint64_t(importer.loadAnimationTimePerFrame_loopBack(time, loop)));
    consume(std::uint64_t(importer.previewDataArrayWithMaxCount(2).size()));
}

// Everything the library asks of a document, as one text to compare.
QString quickReadAnswers(TQDocumentImporter &importer)
{
    QStringList answers;
    answers << importer.generateFormulaeStrings().value_or(QStringList{QStringLiteral("-")}).join(QLatin1Char(','));
    answers << QString::number(importer.containsCrystal()) << QString::number(importer.containsMolecule());
    const std::optional<TQAttributedString> notes = importer.notes();
    answers << (notes ? notes->string() : QStringLiteral("-"));
    answers << importer.keywords().value_or(QStringList{QStringLiteral("-")}).join(QLatin1Char(','));
    answers << importer.spaceGroupString().value_or(QStringLiteral("-"));
    answers << QString::number(importer.volume()) << QString::number(importer.density());
    double time = -1.0;
    bool loop = true;
    answers << QString::number(importer.loadAnimationTimePerFrame_loopBack(time, loop)) << QString::number(time)
            << QString::number(loop) << QString::number(importer.hasDocumentPreview());
    for (const QByteArray &preview : importer.previewDataArray())
        answers << QString::number(qHash(preview));
    return answers.join(QLatin1Char('|'));
}

// The same bytes as a file: the quick reads, which read only the records
// they use, answer what they answer over the bytes in memory, and the bytes
// the import reads of the file (as far as its top level goes) give the same
// top-level map as the whole. A difference is a fault of the file reader.
void exerciseFileReads(QByteArrayView bytes)
{
    const int descriptor = memfd_create("tq_fuzz_document", MFD_CLOEXEC);
    if (descriptor < 0)
        return;
    const bool written = ::write(descriptor, bytes.data(), std::size_t(bytes.size())) == bytes.size();
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(descriptor));
    TQDocumentImporter fromFile;
    if (written && fromFile.initWithURL(url)) {
        // A compressed file is read as the plain document it holds.
        const std::optional<QByteArray> plain = TQCompressedDocument::isCompressedData(bytes)
                                                    ? TQCompressedDocument::decompressedData(bytes)
                                                    : bytes.toByteArray();
        TQDocumentImporter inMemory;
        inMemory.setData(plain.value_or(QByteArray()));
        if (quickReadAnswers(fromFile) != quickReadAnswers(inMemory))
            __builtin_trap();
        TQDocumentImporter imported;
        if (!TQCompressedDocument::isCompressedData(bytes) && imported.initWithURL(url)) {
            const auto fromPrefix = TQDecoder::dictionaryForData(imported.data());
            const auto fromWhole = TQDecoder::dictionaryForData(bytes);
            if (fromPrefix.has_value() != fromWhole.has_value() || (fromPrefix && *fromPrefix != *fromWhole))
                __builtin_trap();
        }
    }
    ::close(descriptor);
}

// The whole import, as the viewer runs it, and what it asks afterwards.
void exerciseImport(QByteArrayView bytes)
{
    TQDocumentImporter importer;
    importer.setData(bytes.toByteArray());
    importer.setHideErrors(true);
    consume(std::uint64_t(importer.importData()));
    consume(std::uint64_t(importer.structures().size()));
    consume(std::uint64_t(importer.structureWithPrimarySelection() != nullptr));
    consume(std::uint64_t(importer.formulaeDictionaries().size()));
}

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
            if (entry.key() == QLatin1String("STRS")) {
                if (const auto blocks = TQFileImporter::splitData(entry.value())) {
                    for (QByteArrayView block : *blocks)
                        exerciseStructureRecord(block);
                }
            }
            exerciseCursor(entry.value());
        }
    }
}

void exerciseDecompressor(QByteArrayView bytes)
{
    if (TQCompressedDocument::isCompressedData(bytes)) {
        if (const auto plain = TQCompressedDocument::decompressedData(bytes)) {
            exerciseContainer(*plain, 0);
            exerciseImport(*plain);
        }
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
    // Model objects read the settings, and a structure's label font and notes
    // ask the font database and the palette: a windowless GUI application and
    // settings of its own, never the user's; alerts are dropped.
    static int argc = 1;
    static char name[] = "tq_fuzz_document_reader";
    static char *argv[] = {name, nullptr};
    static const bool offscreen = qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
                                  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    (void)offscreen;
    static QCoreApplication *application =
        QCoreApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    static const bool isolated =
        (TQUserDefaults::useIsolatedStore(QDir::temp().filePath(QStringLiteral("tq_fuzz_defaults.ini"))),
         TQAlerts::setAlertPresenter([](const QString &, const std::optional<QString> &) {}), true);
    (void)application;
    (void)isolated;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    exerciseContainer(bytes, 0);
    exerciseMetadata(bytes);
    exerciseFileReads(bytes);
    exerciseImport(bytes);
    exerciseDecompressor(bytes);
    return 0;
}
