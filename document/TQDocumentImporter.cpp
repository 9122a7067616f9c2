#include "document/TQDocumentImporter.h"

#include "document/TQCompressedDocument.h"
#include "platform/TQLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool TQDocumentImporter::initWithURL(const QUrl &url)
{
    if (!TQFileImporter::initWithURL(url))
        return false;
    setIsNativeFormat(true);
    if (TQCompressedDocument::isCompressedData(data())) {
        QString reason;
        std::optional<QByteArray> plain = TQCompressedDocument::decompressedData(data(), &reason);
        if (!plain) {
            TQLog::processLog(
                QStringLiteral("TQDocumentImporter cannot decompress %1: %2").arg(url.fileName(), reason));
            return false;
        }
        setData(*plain);
    }
    return true;
}

std::optional<QUrl> TQDocumentImporter::decompressFile_inDirectory(const QUrl &compressedFile, const QUrl &directory)
{
    if (!compressedFile.isLocalFile() || !directory.isLocalFile())
        return std::nullopt;
    const QFileInfo source(compressedFile.toLocalFile());
    const QString outputPath =
        QDir(directory.toLocalFile()).filePath(source.completeBaseName() + QStringLiteral(".tqdx"));

    QFile input(source.filePath());
    if (!input.open(QIODevice::ReadOnly)) {
        TQLog::processLog(
            QStringLiteral("Error '%1' when trying to open file %2").arg(input.errorString(), source.fileName()));
        return std::nullopt;
    }
    // Mapped where the system can; read otherwise.
    QByteArray readBytes;
    QByteArrayView bytes;
    if (input.size() > 0) {
        if (const uchar *mapped = input.map(0, input.size())) {
            bytes = QByteArrayView(mapped, input.size());
        } else {
            readBytes = input.readAll();
            bytes = readBytes;
        }
    }
    if (bytes.isEmpty() || !TQCompressedDocument::isCompressedData(bytes))
        return std::nullopt;
    QString reason;
    const std::optional<QByteArray> plain = TQCompressedDocument::decompressedData(bytes, &reason);
    if (!plain) {
        TQLog::processLog(QStringLiteral("TQDocumentImporter cannot decompress %1: %2").arg(source.fileName(), reason));
        return std::nullopt;
    }

    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly) || output.write(*plain) != plain->size() || !output.commit()) {
        TQLog::processLog(
            QStringLiteral("Error '%1' when trying to write file %2").arg(output.errorString(), outputPath));
        return std::nullopt;
    }
    return QUrl::fromLocalFile(outputPath);
}
