/*
 * Follows a file from its URL to an importer: the file type is found from the extension, an
 * importer class is chosen for it, and the file is loaded and decompressed if needed. The factory
 * answers null for whatever it cannot open, and the captured log shows whether it did so silently
 * or with a line. Other tests call the static parsing helpers directly, or use the base class
 * itself to fix the neutral answers it gives. The last one replaces the process-wide alert
 * presenter and must put the old one back.
 */
#include "document/TQDocumentImporter.h"
#include "document/TQFileImporter.h"
#include "foundation/TQAlerts.h"

#include "tests/support/TQTestCompressor.h"
#include "tests/support/TQTestLogCapture.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

using Writer = TQTestRecordWriter;

class TQFileImporterTest : public ::testing::Test
{
protected:
    QUrl writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }

    QTemporaryDir folder;
    TQTestLogCapture log;
    // Built once per fixture and compared byte for byte with what an importer has loaded.
    const QByteArray plainDocument = Writer().addInt32("FVER", 10).addText("NOTE", "plain").data();
};

TEST_F(TQFileImporterTest, FactoryByFileType)
{
    const QUrl plain = writeFile("Quartz.tqdx", plainDocument);
    const QUrl compressed = writeFile("Report.TQDZ", TQTestCompressor::compressedDocument(plainDocument));
    writeFile("paper.pdf", "%PDF");
    writeFile("page.html", "<html>");
    writeFile("quartz.cif", "data_quartz");

    const auto document = TQFileImporter::importerForURL(plain);
    ASSERT_NE(document, nullptr);
    EXPECT_NE(dynamic_cast<TQDocumentImporter *>(document.get()), nullptr);
    EXPECT_TRUE(document->isNativeFormat());
    // The name is given without its extension.
    EXPECT_EQ(document->filename(), QStringLiteral("Quartz"));
    EXPECT_EQ(document->data(), plainDocument);

    // A capitalised extension is found through the file type and the
    // document decompressed as it is opened.
    const auto report = TQFileImporter::importerForURL(compressed);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->data(), plainDocument);
    EXPECT_EQ(report->filename(), QStringLiteral("Report"));

    // The log is cleared so that the next check sees the lines of these two refusals alone. PDF
    // and HTML files are turned away without a word, while the unknown cif type below is logged.
    log.clear();
    EXPECT_EQ(TQFileImporter::importerForURL(QUrl::fromLocalFile(folder.filePath("paper.pdf"))), nullptr);
    EXPECT_EQ(TQFileImporter::importerForURL(QUrl::fromLocalFile(folder.filePath("page.html"))), nullptr);
    EXPECT_TRUE(log.lines().isEmpty());

    EXPECT_EQ(TQFileImporter::importerForURL(QUrl::fromLocalFile(folder.filePath("quartz.cif"))), nullptr);
    EXPECT_EQ(log.lines(), QStringList({"Unable to find importer for 'quartz.cif' (unknown typename: 'cif')"}));

    // Given as a type, the extension is compared exactly.
    log.clear();
    // With no type given, the extension is taken from the URL as it stands, and "TQDZ" does not
    // equal "tqdz". `importerForURL` opened the same file above because it looks up the file type
    // first.
    EXPECT_EQ(TQFileImporter::importerForURL_fileType(compressed, std::nullopt), nullptr);
    EXPECT_EQ(log.lines(), QStringList({"Unable to find importer for 'Report.TQDZ' (unknown typename: 'TQDZ')"}));
    EXPECT_NE(TQFileImporter::importerForURL_fileType(compressed, QStringLiteral("tqdz")), nullptr);

    // An empty URL and a name without an extension have no type to look up; both give null.
    EXPECT_EQ(TQFileImporter::importerForURL(QUrl()), nullptr);
    EXPECT_EQ(TQFileImporter::importerForURL(QUrl::fromLocalFile(folder.filePath("no-extension"))), nullptr);
}

// A large file is read in stretches on every core; the bytes come in order,
// the last stretch included.
TEST_F(TQFileImporterTest, ALargeFileIsReadWhole)
{
    // The shift leaves the low 20 bits zero, so the bitwise or works as an addition: 37 MiB plus
    // 12345 bytes, 38809657 in all. The odd remainder makes the last stretch shorter than a round
    // size.
    QByteArray bytes(qsizetype(37) << 20 | 12345, Qt::Uninitialized);
    // Each byte is computed from its position, so stretches put together in the wrong order would
    // not compare equal.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 2654435761u) >> 13);
    const QByteArray document = Writer().addInt32("FVER", 10).addRecord("FILL", bytes).data();
    const auto importer = TQFileImporter::importerForURL(writeFile("Large.tqdx", document));
    ASSERT_NE(importer, nullptr);
    // The comparison is made outside the macro because `EXPECT_EQ` would print both arrays of some
    // 37 MiB on failure.
    EXPECT_TRUE(importer->data() == document);
}

TEST_F(TQFileImporterTest, MissingDocumentGivesNoImporterAndTheConstructionLogLine)
{
    log.clear();
    EXPECT_EQ(TQFileImporter::importerForURL(QUrl::fromLocalFile(folder.filePath("missing.tqdz"))), nullptr);
    ASSERT_EQ(log.lines().size(), 1);
    // The start alone is compared, since the text in brackets is the system's reason for the
    // failure.
    EXPECT_TRUE(log.lines().first().startsWith("error creating file importer object ("));

    log.clear();
    TQFileImporter importer;
    // A folder exists but cannot be read as a file, so initialisation fails with the system's
    // message for a directory.
    EXPECT_FALSE(importer.initWithURL(QUrl::fromLocalFile(folder.path())));
    EXPECT_EQ(log.lines(), QStringList({"error creating file importer object (Is a directory)"}));
    // A URL that does not name a local file is refused as well.
    EXPECT_FALSE(importer.initWithURL(QUrl(QStringLiteral("https://example.org/a.tqdx"))));
}

TEST_F(TQFileImporterTest, FileTypesComeFromTheDeclaredDocumentTypes)
{
    EXPECT_TRUE(TQFileImporter::importFileTypes().contains("tqdx"));
    EXPECT_TRUE(TQFileImporter::importFileTypes().contains("tqdz"));
    EXPECT_EQ(TQFileImporter::importFileUTIs().size(), 2);
    // The type comes back in lower case whatever the case of the extension, which is what lets the
    // factory accept "Report.TQDZ".
    EXPECT_EQ(TQFileImporter::fileTypeWithURL(QUrl::fromLocalFile("/x/a.TqDx")), QStringLiteral("tqdx"));
    // A quoted four-character type is unquoted.
    EXPECT_EQ(TQFileImporter::fileTypeWithURL(QUrl::fromLocalFile("/x/a.'TQDX'")), QStringLiteral("tqdx"));
    // An extension outside the declared types gives no value, not an empty string.
    EXPECT_FALSE(TQFileImporter::fileTypeWithURL(QUrl::fromLocalFile("/x/a.cif")).has_value());
    EXPECT_EQ(TQFileImporter::humanReadableFileTypeForURL(QUrl::fromLocalFile("/x/a.tqdz")),
              QStringLiteral("Pavrolinsketh Compressed Document"));
}

TEST_F(TQFileImporterTest, LinesAndComponents)
{
    // A carriage return with a line feed counts as one break, and a lone carriage return is a
    // break too, so no empty lines appear between the three.
    EXPECT_EQ(TQFileImporter::linesFromData(QByteArray("a\r\nb\rc")), QStringList({"a", "b", "c"}));
    // A final line break leaves an empty last line, so a loop over the lines of a table has to
    // expect one.
    EXPECT_EQ(TQFileImporter::linesFromData(QByteArray("a\nb\n")), QStringList({"a", "b", ""}));
    // The two bytes are valid UTF-8 for one letter outside ASCII, yet the answer is no value at
    // all instead of a damaged line.
    EXPECT_FALSE(TQFileImporter::linesFromData(QByteArray("\xC3\xA5")).has_value());
    EXPECT_FALSE(TQFileImporter::linesFromData(std::nullopt).has_value());
    EXPECT_EQ(TQFileImporter::linesFromFileURL(writeFile("table.txt", "Si 1.1\nO 0.6\n")),
              QStringList({"Si 1.1", "O 0.6", ""}));

    // Runs of spaces and tabs separate the parts and those at the ends are dropped. A line feed
    // does not separate, so "x\ny" stays one part.
    EXPECT_EQ(TQFileImporter::spaceDelimitedComponentsOfString(" Si1 \tO2  x\ny "), QStringList({"Si1", "O2", "x\ny"}));
    // Separators alone give no value, not an empty list, so callers must test the optional before
    // they use it.
    EXPECT_FALSE(TQFileImporter::spaceDelimitedComponentsOfString(" \t ").has_value());
    EXPECT_TRUE(TQFileImporter::splitString("").isEmpty());
}

TEST_F(TQFileImporterTest, SplittingBlockLists)
{
    // A block is a four-byte length followed by that many bytes. The empty one in the middle must
    // keep its place, or the blocks after it would move up by one.
    const QByteArray list = Writer::blockListPayload({"first", "", "third block"});
    const auto blocks = TQFileImporter::splitData(list);
    ASSERT_TRUE(blocks.has_value());
    ASSERT_EQ(blocks->size(), 3u);
    EXPECT_EQ((*blocks)[0].toByteArray(), QByteArray("first"));
    EXPECT_TRUE((*blocks)[1].isEmpty());
    EXPECT_EQ((*blocks)[2].toByteArray(), QByteArray("third block"));

    log.clear();
    // Empty data also gives no value, but it is not logged as damage.
    EXPECT_FALSE(TQFileImporter::splitData(QByteArray()).has_value());
    EXPECT_TRUE(log.lines().isEmpty());

    // The data has 4 + 5 + 4 + 5 = 18 bytes. The second block starts at 13 and claims 10, which
    // would end at 23, so the list is refused as a whole, the good first block included.
    const QByteArray overrun = Writer::uint32Bytes(5) + "abcde" + Writer::uint32Bytes(10) + "short";
    EXPECT_FALSE(TQFileImporter::splitData(overrun).has_value());
    EXPECT_EQ(log.lines(), QStringList({"Block length of 10 exceeds valid range (18)"}));

    // Added to the offset 4 in 32 bits, this length would wrap round to 3 and seem to fit. The
    // range check has to hold for the largest length that can be stored.
    const QByteArray huge = Writer::uint32Bytes(0xFFFFFFFFu) + "x";
    EXPECT_FALSE(TQFileImporter::splitData(huge).has_value());

    log.clear();
    // Two bytes after the last block are too few for another length, so the list is refused even
    // though the blocks before them are whole.
    const QByteArray strayBytes = list + "\x01\x02";
    EXPECT_FALSE(TQFileImporter::splitData(strayBytes).has_value());
    EXPECT_EQ(log.lines().size(), 1);
}

TEST_F(TQFileImporterTest, BaseAnswersAreNeutral)
{
    // The base class loads the file but knows nothing of its format, so what it cannot answer
    // comes back as false, zero, null or empty.
    TQFileImporter importer;
    ASSERT_TRUE(importer.initWithURL(writeFile("Doc.tqdx", plainDocument)));
    EXPECT_FALSE(importer.isNativeFormat());
    EXPECT_EQ(importer.dataSize(), plainDocument.size());
    log.clear();
    EXPECT_FALSE(importer.importData());
    EXPECT_FALSE(importer.verifyData());
    EXPECT_EQ(log.lines(), QStringList({"importData called for superclass!", "verifyData called for superclass!"}));
    EXPECT_FALSE(importer.notes().has_value());
    EXPECT_FALSE(importer.previewImages().has_value());
    EXPECT_FALSE(importer.previewImagesWithMaxCount(20).has_value());
    // The two variables are passed by reference and start at values other than zero and false,
    // which shows that a failed load leaves them untouched.
    double time = 0.7;
    bool loop = true;
    EXPECT_FALSE(importer.loadAnimationTimePerFrame_loopBack(time, loop));
    EXPECT_EQ(time, 0.7);
    EXPECT_TRUE(loop);
    EXPECT_EQ(importer.primarySelectionIndex(), 0);
    EXPECT_EQ(importer.density(), 0.0);
    EXPECT_TRUE(importer.structures().empty());
    EXPECT_EQ(importer.winState(), nullptr);
    EXPECT_FALSE(importer.iconImage().isNull());
}

TEST_F(TQFileImporterTest, ErrorAlertRunsOnTheMainThreadUnlessHidden)
{
    struct Shown {
        QString text;
        std::optional<QString> info;
        bool onMainThread;
    };
    QList<Shown> shown;
    // The presenter is shared by the whole process and this one refers to local variables, so the
    // previous one is kept and set again before the test ends.
    const auto previous =
        TQAlerts::setAlertPresenter([&](const QString &text, const std::optional<QString> &info) {
            shown.append({text, info, QThread::currentThread() == QCoreApplication::instance()->thread()});
        });

    TQFileImporter importer;
    // With errors hidden the presenter is not called at all.
    importer.setHideErrors(true);
    importer.showErrorAlertWithMessage_informativeText("Hidden", QStringLiteral("never shown"));
    EXPECT_TRUE(shown.isEmpty());

    importer.setHideErrors(false);
    importer.showErrorAlertWithMessage_informativeText("Error reading atoms!", QStringLiteral("Corrupted."));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Error reading atoms!"));
    EXPECT_EQ(shown[0].info, QStringLiteral("Corrupted."));

    // From a worker the alert hops to the main thread and the worker waits.
    bool returned = false;
    // The worker looks at `shown` only after the alert call has come back. Finding its own entry
    // there proves that the call waited for the main thread to present it.
    QThread *worker = QThread::create([&] {
        importer.showErrorAlertWithMessage_informativeText("From a worker", std::nullopt);
        returned = !shown.isEmpty() && shown.back().text == QStringLiteral("From a worker");
    });
    worker->start();
    // The main thread has to keep handling events here. If it just waited for the worker, the
    // alert could not be delivered and the two would wait for each other for good.
    while (!worker->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The thread must have ended before its object is deleted, and waiting for it also makes
    // `returned` readable here without a lock.
    worker->wait();
    delete worker;
    TQAlerts::setAlertPresenter(previous);
    EXPECT_TRUE(returned);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].onMainThread);
    EXPECT_FALSE(shown[1].info.has_value());
}

} // namespace
