// Documents read from their files: what the library's quick reads and the
// import read of a file (only what they need), the one size rule, runs of
// empty records left by damage, one copy of a file's bytes however many
// importers read it, and memory that runs out during an import.
#include "document/ContainerWalk.h"
#include "document/TQCompressedDocument.h"
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "document/TQFileImporter.h"
#include "platform/TQConcurrent.h"
#include "platform/TQReadOnlyFile.h"
#include "structure/TQStructure.h"

#include "tests/document/TQDocumentReaderTestSupport.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/TQTestCompressor.h"
#include "tests/support/TQTestLogCapture.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <thread>

namespace {

using Writer = TQTestRecordWriter;
using Failure = TQReadOnlyFile::Failure;

// A structure record with every tag the quick reads use and a large list
// they do not.
QByteArray documentFileStructure(const QString &type, const QString &formula, int previewWidth)
{
    return Writer()
        .addText("TYPE", type)
        .addText("NOTE", QStringLiteral("{\\rtf1 notes of %1}").arg(formula))
        .addTextList("KWRD", {QStringLiteral("oxide"), formula})
        .addText("SPGR", QStringLiteral("P 1"))
        .addDouble("CVOL", 123.5)
        .addDouble("DENS", 2.25)
        .addText("CFOR", formula)
        .addRecord("ATMS", QByteArray(70000, 'a'))
        .addRecord("PREV", pngOfWidth(previewWidth))
        .data();
}

QByteArray documentFileWindowState()
{
    return Writer().addDouble("ATPS", 0.25).addBool("ALBF", false).addDouble("SCAL", 40.0).data();
}

// Everything the library asks of a document, as one text to compare.
QString quickReadsOf(TQDocumentImporter &importer)
{
    QStringList answers;
    answers << importer.generateFormulaeStrings().value_or(QStringList{"(none)"}).join(QLatin1Char(','));
    answers << QString::number(importer.containsCrystal()) << QString::number(importer.containsMolecule());
    const std::optional<TQAttributedString> notes = importer.notes();
    answers << (notes ? notes->string() : QStringLiteral("(none)"));
    answers << importer.keywords().value_or(QStringList{"(none)"}).join(QLatin1Char(','));
    answers << importer.spaceGroupString().value_or(QStringLiteral("(none)"));
    answers << QString::number(importer.volume()) << QString::number(importer.density());
    double time = -1.0;
    bool loop = true;
    answers << QString::number(importer.loadAnimationTimePerFrame_loopBack(time, loop)) << QString::number(time)
            << QString::number(loop);
    answers << QString::number(importer.hasDocumentPreview());
    QStringList previews;
    for (const QByteArray &preview : importer.previewDataArray())
        previews << QString::number(qHash(preview));
    answers << previews.join(QLatin1Char(','));
    answers << QString::number(importer.structurePreviewsDataArrayWithMaxCount(1).value_or(QList<QByteArray>()).size());
    return answers.join(QLatin1Char('|'));
}

class TQDocumentFileTest : public ::testing::Test
{
protected:
    QUrl writeFile(const QString &name, const QByteArray &bytes, qint64 size = -1)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // The rest as a hole: zeros that take no room on the disc.
        if (size >= 0) {
            EXPECT_TRUE(file.resize(size));
        }
        return QUrl::fromLocalFile(path);
    }

    std::shared_ptr<TQDocumentImporter> fileImporter(const QUrl &url)
    {
        return std::dynamic_pointer_cast<TQDocumentImporter>(TQFileImporter::importerForURL(url));
    }

    QTemporaryDir folder;
    TQTestLogCapture log;
};

// The quick reads of a document file answer what they answer over the whole
// document in memory, damaged documents included.
TEST_F(TQDocumentFileTest, QuickReadsOfAFileAnswerAsTheWholeDocumentDoes)
{
    const QByteArray crystal = documentFileStructure(QStringLiteral("Crystal"), QStringLiteral("Si1 O2"), 5);
    const QByteArray molecule = documentFileStructure(QStringLiteral("Molecule"), QStringLiteral("C6 H6"), 7);
    const QByteArray emptyRecords(8 * 600, '\0');
    struct Case {
        const char *name;
        QByteArray document;
    };
    const Case cases[] = {
        {"whole document",
         Writer()
             .addInt32("FVER", 10)
             .addRecord("WINS", documentFileWindowState())
             .addBlockList("STRS", {crystal, molecule, Writer().addText("TYPE", "Molecule").data()})
             .addRecord("PREV", pngOfWidth(3))
             .data()},
        {"a last record of length 0 is a record",
         Writer().addBlockList("STRS", {Writer().addText("CFOR", "Fe2 O3").addRecord("KWRD", {}).data()}).data() +
             QByteArray(1, 'x')},
        {"the last record of a tag wins",
         Writer()
             .addRecord("PREV", pngOfWidth(2))
             .addBlockList("STRS", {Writer().addText("CFOR", "A1").addText("CFOR", "B1").data()})
             .addRecord("PREV", pngOfWidth(9))
             .data()},
        {"a window state cut short",
         Writer()
             .addRecord("WINS", Writer().addRecordDeclaringLength("ATPS", 99, Writer::doubleBytes(0.5)).data())
             .addBlockList("STRS", {crystal})
             .data()},
        {"a structure record cut short",
         Writer().addBlockList("STRS", {crystal, Writer().addRecordDeclaringLength("CFOR", 99, "Xx").data()}).data()},
        {"a structure list whose last block runs past it",
         Writer().addRecord("STRS", Writer::blockListPayload({crystal}) + Writer::uint32Bytes(50) + "abc").data()},
        {"a structure list ending in stray bytes",
         Writer().addRecord("STRS", Writer::blockListPayload({crystal}) + "ab").data()},
        {"a top level cut short",
         Writer().addBlockList("STRS", {crystal}).addRecordDeclaringLength("PREV", 1000, "png").data()},
        {"a run of empty records after the structures",
         Writer().addBlockList("STRS", {molecule}).data() + emptyRecords + Writer().addText("CFOR", "lost").data()},
        {"unnamed records among the records",
         Writer().addRecord(QByteArrayView("\0\0\0\0", 4), "skipped").addBlockList("STRS", {crystal}).data()},
        {"a run of empty blocks before the structures",
         Writer().addRecord("STRS", QByteArray(4 * 600, '\0') + Writer::blockListPayload({crystal})).data()},
        {"not a document", QByteArray("plain text, not a document at all\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQDocumentImporter inMemory;
        inMemory.setData(c.document);
        const std::shared_ptr<TQDocumentImporter> fromFile = fileImporter(writeFile("Quick.tqdx", c.document));
        ASSERT_NE(fromFile, nullptr);
        EXPECT_EQ(quickReadsOf(*fromFile).toStdString(), quickReadsOf(inMemory).toStdString());
    }
}

// A run of empty records ends a container where it starts: nothing past it
// is read or listed, however large the rest.
TEST_F(TQDocumentFileTest, ARunOfEmptyRecordsEndsAContainerWithoutWalkingTheRest)
{
    // A source of zeros as long as a 2 GiB zero-filled file, counting what is
    // asked of it.
    struct Zeros {
        mutable qint64 reads = 0;
        const char *at(qint64, qint64) const
        {
            static const char zeros[8] = {};
            ++reads;
            return zeros;
        }
    } zeros;
    int listed = 0;
    const ContainerWalk::Result walked =
        ContainerWalk::records(zeros, 0, qint64(2) << 30, [&listed](const char *, qint64, qint64) { ++listed; });
    EXPECT_EQ(walked.end, ContainerWalk::End::EmptyRun);
    EXPECT_EQ(walked.stop, 0);
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(zeros.reads, ContainerWalk::kLongestEmptyRun);

    // Records before the run are kept; shorter runs of empty records, and
    // empty blocks of an element list, are no damage.
    const QByteArray document = Writer().addInt32("FVER", 10).data() + QByteArray(8 * 100, '\0') +
                                Writer().addText("NOTE", "kept").data() + QByteArray(8 * 512, '\0') +
                                Writer().addText("CFOR", "past the run").data();
    const std::optional<TQDecoder::TagMap> map = TQDecoder::dictionaryForData(document);
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->keys().size(), 2);
    EXPECT_TRUE(map->contains(QStringLiteral("NOTE")));
    int blocks = 0;
    EXPECT_TRUE(TQFileImporter::walkBlockList(QByteArray(4 * 1000, '\0'), [&blocks](QByteArrayView) { ++blocks; }));
    EXPECT_EQ(blocks, 1000);
}

// A zero-filled file, what a file system may leave of a document after a
// crash, is seen for what it is at its first records: the import reads no
// more than them and finds no structure, the quick reads find nothing, and
// neither needs the memory the file's size would take.
TEST_F(TQDocumentFileTest, AZeroFilledFileIsReadOnlyAsFarAsItsFirstRecords)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops the process on a failed allocation instead of throwing";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QUrl zeros = writeFile("Zeroed.tqdx", {}, qint64(2) << 30);
    EXPECT_EXIT(
        {
            address_space_limit::leaveRoomFor(64ul << 20);
            const std::shared_ptr<TQDocumentImporter> importer = fileImporter(zeros);
            const bool quickReadsEmpty = importer && !importer->generateFormulaeStrings() &&
                                         !importer->hasDocumentPreview() && !importer->notes();
            const bool importedNothing =
                importer && importer->importData() && importer->structures().empty() && importer->dataSize() <= 8;
            std::exit(quickReadsEmpty && importedNothing ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A document whose file goes on in a long stretch of zeros opens as the
// document it is, and the library reads its metadata, without reading the
// zeros; the library's reads pass over a gigabyte-long list of a structure
// record they do not use.
TEST_F(TQDocumentFileTest, ReadsOfALargeFileReadOnlyWhatTheyUse)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops the process on a failed allocation instead of throwing";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray document =
        Writer()
            .addInt32("FVER", 10)
            .addBlockList("STRS", {Writer().addText("TYPE", "Molecule").addText("CFOR", "H2 O1").data()})
            .data();
    const QUrl padded = writeFile("Padded.tqdx", document, qint64(1) << 30);

    // A structure record holding a list of 1 GiB (a hole in the file) before
    // its formula.
    const qint64 listLength = qint64(1) << 30;
    const QByteArray type = Writer().addText("TYPE", "Crystal").data();
    const QByteArray formula = Writer().addText("CFOR", "Si1 O2").data();
    const qint64 recordLength = type.size() + 8 + listLength + formula.size();
    const QByteArray head = Writer()
                                .addInt32("FVER", 10)
                                .appendRaw("STRS")
                                .appendRaw(Writer::uint32Bytes(std::uint32_t(4 + recordLength)))
                                .appendRaw(Writer::uint32Bytes(std::uint32_t(recordLength)))
                                .appendRaw(type)
                                .appendRaw("ATMS")
                                .appendRaw(Writer::uint32Bytes(std::uint32_t(listLength)))
                                .data();
    const QUrl largeList = writeFile("Large list.tqdx", head, head.size() + listLength);
    {
        QFile file(largeList.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(head.size() + listLength));
        ASSERT_EQ(file.write(formula), formula.size());
    }
    EXPECT_EXIT(
        {
            address_space_limit::leaveRoomFor(64ul << 20);
            const std::shared_ptr<TQDocumentImporter> metadata = fileImporter(padded);
            const bool paddedFormula = metadata && metadata->generateFormulaeStrings() == QStringList{"H2 O1"};
            const std::shared_ptr<TQDocumentImporter> import = fileImporter(padded);
            const bool imported = import && import->importData() && import->structures().size() == 1;
            const std::shared_ptr<TQDocumentImporter> library = fileImporter(largeList);
            const bool listPassedOver = library && library->generateFormulaeStrings() == QStringList{"Si1 O2"} &&
                                        library->containsCrystal();
            std::exit(paddedFormula && imported && listPassedOver ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// One rule for every file read whole: nothing above the bound is read. A
// file of 30 GB (a hole on the disc) gives no importer and a log line; a
// compressed document declaring more than the bound is refused before its
// output is asked for.
TEST_F(TQDocumentFileTest, FilesAndDocumentsAboveTheSizeBoundAreRefusedBeforeTheyAreRead)
{
    TQReadOnlyFile::Failure failure = Failure::None;
    const QUrl huge = writeFile("Huge.tqdx", Writer().addInt32("FVER", 10).data(), qint64(30) << 30);
    EXPECT_EQ(TQFileImporter::importerForURL_readFailure(huge, &failure), nullptr);
    EXPECT_EQ(failure, Failure::TooLarge);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith("error creating file importer object (32212254720 bytes is more"))
        << log.lines().first().toStdString();
    EXPECT_LE(TQReadOnlyFile::largestReadableSize(), (qint64(4) << 30) + (qint64(256) << 20));

    const QByteArray plain = Writer().addInt32("FVER", 10).addRecord("FILL", QByteArray(3000, 'f')).data();
    const QUrl compressed = writeFile("Large.tqdz", TQTestCompressor::compressedDocument(plain));
    const qint64 previous = TQReadOnlyFile::setLargestReadableSize(2000);
    log.clear();
    failure = Failure::None;
    EXPECT_EQ(TQFileImporter::importerForURL_readFailure(compressed, &failure), nullptr);
    EXPECT_EQ(failure, Failure::TooLarge);
    EXPECT_TRUE(log.lines().value(0).contains("is more than a document may have")) << log.lines().value(0).toStdString();
    TQReadOnlyFile::setLargestReadableSize(previous);
    const std::shared_ptr<TQFileImporter> importer = TQFileImporter::importerForURL(compressed);
    ASSERT_NE(importer, nullptr);
    EXPECT_EQ(importer->data(), plain);
}

// A compressed document whose declared size the stream could describe but
// the memory left cannot hold gives no importer, and says so.
TEST_F(TQDocumentFileTest, ACompressedDocumentLargerThanTheFreeMemoryIsRefusedForWantOfMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops the process on a failed allocation instead of throwing";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray stream(1 << 20, '\xff');
    const std::uint64_t declared = TQCompressedDocument::largestOutputForStreamLength(std::uint64_t(stream.size()));
    ASSERT_GT(declared, std::uint64_t(200) << 20);
    const QUrl url = writeFile("Bomb.tqdz", TQTestCompressor::documentHeader(declared) + stream);
    EXPECT_EXIT(
        {
            address_space_limit::leaveRoomFor(64ul << 20);
            TQReadOnlyFile::Failure failure = Failure::None;
            const bool refused = TQFileImporter::importerForURL_readFailure(url, &failure) == nullptr;
            std::exit(refused && failure == Failure::NoMemory ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// While one importer holds a file's bytes, another importer of the file,
// on any thread, gets the same bytes rather than a second copy; a file
// changed on disc is read afresh.
TEST_F(TQDocumentFileTest, ImportersOfOneFileShareOneCopyOfItsBytes)
{
    const QByteArray first = Writer().addInt32("FVER", 10).addRecord("FILL", QByteArray(5000, 'a')).data();
    const QUrl url = writeFile("Shared.tqdx", first);
    const std::shared_ptr<TQFileImporter> holder = TQFileImporter::importerForURL(url);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->data(), first);

    std::vector<std::shared_ptr<TQFileImporter>> readers(4);
    std::vector<const char *> seen(readers.size(), nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < readers.size(); ++i) {
        threads.emplace_back([&, i] {
            readers[i] = TQFileImporter::importerForURL(url);
            seen[i] = readers[i] ? readers[i]->data().constData() : nullptr;
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const char *bytes : seen)
        EXPECT_EQ(bytes, holder->data().constData());

    const QByteArray second = Writer().addInt32("FVER", 9).addRecord("FILL", QByteArray(7000, 'b')).data();
    writeFile("Shared.tqdx", second);
    const std::shared_ptr<TQFileImporter> afterChange = TQFileImporter::importerForURL(url);
    ASSERT_NE(afterChange, nullptr);
    EXPECT_EQ(afterChange->data(), second);
    EXPECT_EQ(holder->data(), first);
}

// An import that runs out of memory part way gives up: NO, no structures,
// the reason kept, and nothing thrown. With the memory back, the same
// document imports.
TEST_F(TQDocumentFileTest, AnImportThatRunsOutOfMemoryGivesUpAndTheNextOneSucceeds)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops the process on a failed allocation instead of throwing";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QList<QByteArray> atoms;
    for (int i = 0; i < 100000; ++i)
        atoms << Writer().addText("LABL", "C1").addVector("FRAC", VectorRec{double(i), 0.0, 0.0}).data();
    const QByteArray document =
        Writer()
            .addInt32("FVER", 10)
            .addBlockList("STRS", {Writer().addText("TYPE", "Molecule").addCountedList("ATMS", atoms).data()})
            .data();
    const QUrl url = writeFile("Many.tqdx", document);
    EXPECT_EXIT(
        {
            // One heap for every thread, so the limit meets its growth rather
            // than room reserved ahead for each thread's heap; every pool thread
            // made, all at once, while there is room for its stack.
            mallopt(M_ARENA_MAX, 1);
            const std::size_t threads = std::size_t(TQConcurrent::maximumThreadCount());
            std::atomic<std::size_t> arrived{0};
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            TQConcurrent::concurrentFor(threads, [&](std::size_t) {
                ++arrived;
                while (arrived < threads && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            rlimit before{};
            getrlimit(RLIMIT_AS, &before);
            const std::shared_ptr<TQFileImporter> short_ = TQFileImporter::importerForURL(url);
            address_space_limit::leaveRoomFor(rlim_t(document.size()) + (12ul << 20));
            const bool read = short_ && short_->importData();
            const Failure failure = short_ ? short_->readFailure() : Failure::Unreadable;
            const bool letGo = short_ && short_->structures().empty();
            setrlimit(RLIMIT_AS, &before);
            if (read || !letGo)
                std::exit(2);
            if (failure != Failure::NoMemory)
                std::exit(3);
            const std::shared_ptr<TQFileImporter> again = TQFileImporter::importerForURL(url);
            const bool imported = again && again->importData() && again->structures().size() == 1 &&
                                  again->structures().front()->atoms()->size() == 100000;
            std::exit(imported ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
