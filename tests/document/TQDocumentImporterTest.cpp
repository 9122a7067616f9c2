/*
 * Writes plain and compressed documents to a temporary folder and opens them in the two ways the
 * importer offers: `initWithURL`, which loads the decompressed bytes into memory, and
 * `decompressFile_inDirectory`, which writes a plain copy into another folder. Compressed files
 * are put together from a header, which declares the unpacked size and a version, and a stream, so
 * a test can make the two disagree. Failures are judged by the return value, by the log lines and
 * by what is left in the target folder.
 */
#include "document/TQDocumentImporter.h"

#include "tests/support/TQTestBitWriter.h"
#include "tests/support/TQTestCompressor.h"
#include "tests/support/TQTestLogCapture.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Writer = TQTestRecordWriter;

class TQDocumentImporterTest : public ::testing::Test
{
protected:
    QUrl writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        // An `ASSERT` cannot be used in a function that returns a value. The file is closed when
        // the function returns, so its bytes are written out before the caller uses the URL.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }

    QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened gives the same empty array as an empty file; callers
        // compare with contents that are not empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    TQTestLogCapture log;
    const QByteArray plain = Writer().addInt32("FVER", 10).addText("NOTE", QString(300, 'n')).data();
};

TEST_F(TQDocumentImporterTest, CompressionIsRecognisedByTheMagicAlone)
{
    // The extensions are swapped on purpose: compressed bytes under tqdx and plain bytes under
    // tqdz. Both load the same plain data.
    TQDocumentImporter misnamed;
    ASSERT_TRUE(misnamed.initWithURL(writeFile("a.tqdx", TQTestCompressor::compressedDocument(plain))));
    EXPECT_EQ(misnamed.data(), plain);

    TQDocumentImporter plainNamedCompressed;
    ASSERT_TRUE(plainNamedCompressed.initWithURL(writeFile("b.tqdz", plain)));
    EXPECT_EQ(plainNamedCompressed.data(), plain);
    EXPECT_TRUE(plainNamedCompressed.isNativeFormat());
}

TEST_F(TQDocumentImporterTest, RefusedCompressedFilesGiveNoImporter)
{
    const QByteArray stream = TQTestCompressor::compressedStream(plain);
    const std::uint64_t size = std::uint64_t(plain.size());
    struct Case {
        const char *name;
        QByteArray file;
    };
    // The stream is the same good one throughout and the header alone varies. With `size - 1` the
    // stream yields one byte more than declared, and with `size + 100` it ends early; both are
    // refused, so the declared size has to match exactly.
    const Case cases[] = {
        {"version 2", TQTestCompressor::documentHeader(size, 2) + stream},
        {"claims more than it holds", TQTestCompressor::documentHeader(size + 100) + stream},
        {"claims an impossible size", TQTestCompressor::documentHeader(1ULL << 62) + stream},
        {"stream asks for more", TQTestCompressor::documentHeader(size - 1) + stream},
        {"magic only", QByteArray("TQDZ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing inside the loop lets the check below demand exactly one log line for each case.
        log.clear();
        TQDocumentImporter importer;
        EXPECT_FALSE(importer.initWithURL(writeFile("bad.tqdz", c.file)));
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().startsWith("TQDocumentImporter cannot decompress bad.tqdz"));
    }
}

TEST_F(TQDocumentImporterTest, PlainCopyIsWrittenBesideWithTheNativeExtension)
{
    QTemporaryDir target;
    const QUrl source = writeFile("Garnet.v2.tqdz", TQTestCompressor::compressedDocument(plain));
    const std::optional<QUrl> written =
        TQDocumentImporter::decompressFile_inDirectory(source, QUrl::fromLocalFile(target.path()));
    ASSERT_TRUE(written.has_value());
    // The last extension alone is replaced, so "Garnet.v2.tqdz" becomes "Garnet.v2.tqdx" and the
    // inner dot survives.
    EXPECT_EQ(written->toLocalFile(), QDir(target.path()).filePath("Garnet.v2.tqdx"));
    EXPECT_EQ(readFile(written->toLocalFile()), plain);

    // An earlier copy is replaced.
    const std::optional<QUrl> again =
        TQDocumentImporter::decompressFile_inDirectory(source, QUrl::fromLocalFile(target.path()));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(readFile(again->toLocalFile()), plain);
}

TEST_F(TQDocumentImporterTest, FailedPlainCopyLeavesTheTargetAsItWas)
{
    QTemporaryDir target;
    // The name is the one the plain copy of "Bad.tqdz" would get, so a failed run that touched its
    // target would spoil this file.
    const QString existing = QDir(target.path()).filePath("Bad.tqdx");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an earlier copy");
    }
    const QByteArray stream = TQTestCompressor::compressedStream(plain);
    // The last two entries do not begin with the magic. `initWithURL` accepts plain bytes, but
    // here there is nothing to decompress and the call fails.
    const QList<QByteArray> badFiles = {
        TQTestCompressor::documentHeader(std::uint64_t(plain.size()) + 5) + stream,
        TQTestCompressor::documentHeader(std::uint64_t(plain.size()), 2) + stream,
        plain,
        QByteArray(),
    };
    for (const QByteArray &bytes : badFiles) {
        const QUrl source = writeFile("Bad.tqdz", bytes);
        EXPECT_FALSE(TQDocumentImporter::decompressFile_inDirectory(source, QUrl::fromLocalFile(target.path())));
        EXPECT_EQ(readFile(existing), QByteArray("an earlier copy"));
        // Hidden files are listed too, so a temporary file left under a dotted name would be
        // noticed.
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Bad.tqdx"}));
    }

    // Nothing is left behind where there was nothing.
    QTemporaryDir empty;
    EXPECT_FALSE(TQDocumentImporter::decompressFile_inDirectory(writeFile("Bad.tqdz", badFiles[0]),
                                                                QUrl::fromLocalFile(empty.path())));
    EXPECT_TRUE(QDir(empty.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(TQDocumentImporterTest, UnreadableCompressedFileIsLogged)
{
    QTemporaryDir target;
    log.clear();
    EXPECT_FALSE(TQDocumentImporter::decompressFile_inDirectory(QUrl::fromLocalFile(folder.filePath("gone.tqdz")),
                                                                QUrl::fromLocalFile(target.path())));
    ASSERT_EQ(log.lines().size(), 1);
    // The start and end alone are compared because the text between the quotes is the system's own
    // error message.
    EXPECT_TRUE(log.lines().first().startsWith("Error '"));
    EXPECT_TRUE(log.lines().first().endsWith("' when trying to open file gone.tqdz"));
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
