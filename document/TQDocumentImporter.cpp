/*
 * Supplies the plain bytes of a document to the importer and can also unpack a compressed document
 * to disk. Opening looks at the first four bytes: a compressed file is decompressed at once and
 * becomes the importer's data, while a plain one waits for readData or quickReadData. Whole
 * documents go through TQSharedDocumentBytes under the file's identity, and quick reads of a plain
 * file are cached in m_quickReadData. The static unpacking function uses none of this state.
 */
#include "document/TQDocumentImporter.h"

#include "document/TQCompressedDocument.h"
#include "document/TQDocumentFile.h"
#include "document/TQSharedDocumentBytes.h"
#include "platform/TQLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool TQDocumentImporter::initWithURL(const QUrl &url)
{
    // Drops the quick bytes of a file opened earlier with this importer; otherwise quickReadData
    // would go on serving them.
    m_quickReadData.reset();
    if (!TQFileImporter::initWithURL(url))
        return false;
    setIsNativeFormat(true);
    char magic[4] = {};
    // A file shorter than four bytes, or one whose start cannot be read, counts as plain here and
    // opening succeeds; a later read reports the problem.
    if (file().size() < qint64(sizeof magic) || !file().readInto(0, magic, sizeof magic) ||
        !TQCompressedDocument::isCompressedData(QByteArrayView(magic, sizeof magic)))
        return true;
    // The plain document is needed whole for every read, the quick ones
    // included: it is made at once, and shared with any other importer of
    // the file.
    const QString name = url.fileName();
    // The callback borrows this and the local name, so it may run only during this call. Returning
    // null from it leaves the importer without data, which makes the function return false.
    setSharedData(TQSharedDocumentBytes::bytesOfFile_read(file().identity(), [this, &name]() -> SharedBytes {
        TQReadOnlyFile::Failure failure = TQReadOnlyFile::Failure::None;
        const std::optional<QByteArray> compressed = file().read(0, file().size(), failure);
        // Holds the text of a read failure first and is overwritten when decompression fails, so
        // one log line serves both.
        QString reason = TQReadOnlyFile::failureDescription(failure);
        std::optional<QByteArray> plain;
        if (compressed)
            plain = TQCompressedDocument::decompressedData(*compressed, &reason, &failure);
        if (!plain) {
            setReadFailure(failure);
            TQLog::processLog(QStringLiteral("TQDocumentImporter cannot decompress %1: %2").arg(name, reason));
            return nullptr;
        }
        return std::make_shared<const QByteArray>(std::move(*plain));
    }));
    return hasData();
}

TQDocumentImporter::SharedBytes TQDocumentImporter::readData() const
{
    return TQSharedDocumentBytes::bytesOfFile_read(file().identity(), [this]() -> SharedBytes {
        TQReadOnlyFile::Failure failure = TQReadOnlyFile::Failure::None;
        std::optional<QByteArray> bytes = TQDocumentFile(file()).documentBytes(failure);
        if (!bytes) {
            logReadFailure(failure);
            return nullptr;
        }
        return std::make_shared<const QByteArray>(std::move(*bytes));
    });
}

const QByteArray &TQDocumentImporter::quickReadData() const
{
    if (hasData() || !file().isOpen())
        return data();
    if (!m_quickReadData) {
        TQReadOnlyFile::Failure failure = TQReadOnlyFile::Failure::None;
        // A failed read is cached as an empty document, so it is not tried again until initWithURL
        // resets the cache.
        m_quickReadData = TQDocumentFile(file()).quickReadDocument(failure).value_or(QByteArray());
    }
    return *m_quickReadData;
}

std::optional<QUrl> TQDocumentImporter::decompressFile_inDirectory(const QUrl &compressedFile, const QUrl &directory)
{
    if (!compressedFile.isLocalFile() || !directory.isLocalFile())
        return std::nullopt;
    const QFileInfo source(compressedFile.toLocalFile());
    // Only the last suffix is replaced: "a.b.tqdz" becomes "a.b.tqdx".
    const QString outputPath =
        QDir(directory.toLocalFile()).filePath(source.completeBaseName() + QStringLiteral(".tqdx"));

    // Read rather than mapped: a mapped file cut short by another program
    // while it is read would end this one.
    TQReadOnlyFile::Failure failure = TQReadOnlyFile::Failure::None;
    QString openError;
    const std::optional<QByteArray> bytes = TQReadOnlyFile::readWholeFile(source.filePath(), failure, &openError);
    if (!bytes) {
        const QString reason = openError.isEmpty() ? TQReadOnlyFile::failureDescription(failure) : openError;
        TQLog::processLog(QStringLiteral("Error '%1' when trying to open file %2").arg(reason, source.fileName()));
        return std::nullopt;
    }
    if (bytes->isEmpty() || !TQCompressedDocument::isCompressedData(*bytes))
        return std::nullopt;
    QString reason;
    const std::optional<QByteArray> plain = TQCompressedDocument::decompressedData(*bytes, &reason);
    if (!plain) {
        TQLog::processLog(QStringLiteral("TQDocumentImporter cannot decompress %1: %2").arg(source.fileName(), reason));
        return std::nullopt;
    }

    QSaveFile output(outputPath);
    // The order matters: commit() is reached only after a complete write, and a QSaveFile that is
    // not committed leaves the target as it was.
    if (!output.open(QIODevice::WriteOnly) || output.write(*plain) != plain->size() || !output.commit()) {
        TQLog::processLog(
            QStringLiteral("Error '%1' when trying to write file %2").arg(output.errorString(), outputPath));
        return std::nullopt;
    }
    return QUrl::fromLocalFile(outputPath);
}
