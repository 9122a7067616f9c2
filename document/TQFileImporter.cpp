#include "document/TQFileImporter.h"

#include "document/TQDocumentBytes.h"
#include "document/PagesTouchedReserve.h"
#include "document/TQDocumentImporter.h"
#include "foundation/TQAlerts.h"
#include "platform/TQMainThread.h"
#include "foundation/TextHelpers.h"
#include "platform/TQConcurrent.h"
#include "platform/TQLog.h"
#include "platform/TQResources.h"
#include "structure/TQStructure.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

struct DocumentType {
    QString name;
    QStringList extensions;
    QStringList identifiers;
};

QList<DocumentType> readDocumentTypes()
{
    const QString path = TQResources::pathForResource(QStringLiteral("DocumentTypes.json"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        TQLog::processLog(QStringLiteral("TQFileImporter found no document types (DocumentTypes.json)"));
        return {};
    }
    QList<DocumentType> types;
    const QJsonArray entries =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("CFBundleDocumentTypes")).toArray();
    for (const QJsonValue &entry : entries) {
        const QJsonObject object = entry.toObject();
        DocumentType type;
        type.name = object.value(QStringLiteral("CFBundleTypeName")).toString();
        for (const QJsonValue &extension : object.value(QStringLiteral("CFBundleTypeExtensions")).toArray())
            type.extensions.append(extension.toString());
        for (const QJsonValue &identifier : object.value(QStringLiteral("LSItemContentTypes")).toArray())
            type.identifiers.append(identifier.toString());
        types.append(type);
    }
    return types;
}

const QList<DocumentType> &documentTypes()
{
    static const QList<DocumentType> types = readDocumentTypes();
    return types;
}

bool isSpaceOrTab(QChar character)
{
    return character == QLatin1Char(' ') || character == QLatin1Char('\t');
}

// Reads [begin, end) of the open file into the same range of the buffer;
// false on an error or an early end.
bool fileImporterReadRange(int descriptor, char *buffer, qint64 begin, qint64 end)
{
    while (begin < end) {
        const ssize_t read = ::pread(descriptor, buffer + begin, std::size_t(end - begin), off_t(begin));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        begin += read;
    }
    return true;
}

// A large document is read by all cores at once, each a stretch of the file
// into its own stretch of the buffer: the copying and the first touch of the
// new pages are spread over them. None when a stretch cannot be read (the
// caller then reads the file as a stream, as it does small files and those
// whose size the system does not know).
std::optional<QByteArray> fileImporterReadConcurrently(QFile &file)
{
    constexpr qint64 kMinimumStretch = qint64(4) << 20;
    const qint64 size = file.size();
    const int descriptor = file.handle();
    if (size < 2 * kMinimumStretch || descriptor < 0)
        return std::nullopt;
    QByteArray bytes(size, Qt::Uninitialized);
    char *buffer = bytes.data();
    const std::size_t stretches = TQConcurrent::evenChunkCount(std::size_t(size), std::size_t(kMinimumStretch), 64);
    std::vector<char> complete(stretches, 0);
    TQConcurrent::concurrentForEvenChunks(std::size_t(size), stretches,
                                          [&](std::size_t stretch, std::size_t begin, std::size_t end) {
        complete[stretch] = fileImporterReadRange(descriptor, buffer, qint64(begin), qint64(end));
    });
    if (std::find(complete.begin(), complete.end(), 0) != complete.end())
        return std::nullopt;
    return bytes;
}

} // namespace

TQFileImporter::~TQFileImporter() = default;

std::shared_ptr<TQFileImporter> TQFileImporter::importerForURL(const QUrl &url)
{
    return importerForURL_fileType(url, fileTypeWithURL(url));
}

std::shared_ptr<TQFileImporter> TQFileImporter::importerForURL_fileType(const QUrl &url,
                                                                        const std::optional<QString> &fileType)
{
    if (url.isEmpty())
        return nullptr;
    const QString type = fileType.value_or(QFileInfo(url.path()).suffix());
    if (type.isEmpty())
        return nullptr;
    if (type == QLatin1String("pdf") || type == QLatin1String("html"))
        return nullptr;
    if (type == QLatin1String("tqdx") || type == QLatin1String("tqdz")) {
        auto importer = std::make_shared<TQDocumentImporter>();
        if (!importer->initWithURL(url))
            return nullptr;
        return importer;
    }
    TQLog::processLog(QStringLiteral("Unable to find importer for '%1' (unknown typename: '%2')")
                          .arg(url.fileName(), type));
    return nullptr;
}

std::optional<QString> TQFileImporter::fileTypeWithURL(const QUrl &url)
{
    // Linux has no file-type codes: the type is the extension.
    QString type = QFileInfo(url.path()).suffix().toLower();
    if (type.size() == 6 && type.startsWith(QLatin1Char('\'')) && type.endsWith(QLatin1Char('\'')))
        type.remove(QLatin1Char('\''));
    if (importFileTypes().contains(type))
        return type;
    return std::nullopt;
}

QStringList TQFileImporter::importFileTypes()
{
    QStringList extensions;
    for (const DocumentType &type : documentTypes())
        extensions += type.extensions;
    return extensions;
}

QStringList TQFileImporter::importFileUTIs()
{
    QStringList identifiers;
    for (const DocumentType &type : documentTypes())
        identifiers += type.identifiers;
    return identifiers;
}

std::optional<QString> TQFileImporter::humanReadableFileTypeForURL(const QUrl &url)
{
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    for (const DocumentType &type : documentTypes()) {
        if (type.extensions.contains(extension) && !type.name.isEmpty())
            return type.name;
    }
    const QMimeType mimeType = QMimeDatabase().mimeTypeForFile(url.path());
    if (!mimeType.isValid() || mimeType.isDefault() || mimeType.comment().isEmpty())
        return std::nullopt;
    return mimeType.comment();
}

std::optional<QStringList> TQFileImporter::linesFromFileURL(const QUrl &url)
{
    QFile file(url.toLocalFile());
    if (!url.isLocalFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return linesFromData(file.readAll());
}

std::optional<QStringList> TQFileImporter::linesFromData(const std::optional<QByteArray> &data)
{
    return asciiLinesFromData(data);
}

std::optional<QStringList> TQFileImporter::spaceDelimitedComponentsOfString(const QString &text)
{
    QStringList components = splitString(text);
    if (components.isEmpty())
        return std::nullopt;
    return components;
}

QStringList TQFileImporter::splitString(const QString &text)
{
    QStringList components;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool separator = i == text.size() || isSpaceOrTab(text[i]);
        if (separator && start >= 0) {
            components.append(text.mid(start, i - start));
            start = -1;
        } else if (!separator && start < 0) {
            start = i;
        }
    }
    return components;
}

bool TQFileImporter::initWithURL(const QUrl &url)
{
    if (url.isEmpty() || !url.isLocalFile() || url.toLocalFile().isEmpty())
        return false;
    const QString path = url.toLocalFile();
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        const QString reason = QFileInfo(path).isDir() ? QStringLiteral("Is a directory") : file.errorString();
        TQLog::processLog(QStringLiteral("error creating file importer object (%1)").arg(reason));
        return false;
    }
    if (std::optional<QByteArray> bytes = fileImporterReadConcurrently(file))
        m_data = std::move(*bytes);
    else
        m_data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        TQLog::processLog(QStringLiteral("error creating file importer object (%1)").arg(file.errorString()));
        return false;
    }
    m_filename = QFileInfo(path).completeBaseName();
    m_structures.clear();
    m_winState.reset();
    m_formulaeStrings.reset();
    m_isNativeFormat = false;
    m_hideErrors = false;
    m_containsCrystal = false;
    m_containsMolecule = false;
    return true;
}

bool TQFileImporter::importData()
{
    TQLog::processLog(QStringLiteral("importData called for superclass!"));
    return false;
}

bool TQFileImporter::verifyData()
{
    TQLog::processLog(QStringLiteral("verifyData called for superclass!"));
    return false;
}

std::shared_ptr<TQStructure> TQFileImporter::structureWithPrimarySelection() const
{
    if (m_structures.empty())
        return nullptr;
    for (const std::shared_ptr<TQStructure> &structure : m_structures) {
        if (structure->visible())
            return structure;
    }
    const std::shared_ptr<TQStructure> &first = m_structures.front();
    first->setVisible(true);
    return first;
}

QList<TQFormulaDictionary> TQFileImporter::formulaeDictionaries()
{
    if (!m_formulaeStrings)
        m_formulaeStrings = generateFormulaeStrings();
    QList<TQFormulaDictionary> dictionaries;
    if (!m_formulaeStrings)
        return dictionaries;
    for (const QString &formula : *m_formulaeStrings) {
        if (std::optional<TQFormulaDictionary> dictionary = TQStructure::dictionaryWithSpaceDelimitedFormulaString(formula))
            dictionaries.append(std::move(*dictionary));
    }
    return dictionaries;
}

void TQFileImporter::setNotes_forStructure(const QString &text, TQStructure &structure)
{
    if (text.isEmpty())
        return;
    structure.setNotes(TQAttributedString(text));
    structure.updateNoteColorsForDarkMode();
}

bool TQFileImporter::loadAnimationTimePerFrame_loopBack(double &, bool &) const
{
    return false;
}

QImage TQFileImporter::iconImage() const
{
    return QImage(TQResources::pathForResource(QStringLiteral("images/doc-text.png")));
}

std::optional<QList<QImage>> TQFileImporter::previewImages() const
{
    const std::optional<QImage> preview = previewImage();
    if (!preview)
        return std::nullopt;
    return QList<QImage>{*preview};
}

std::optional<QList<QImage>> TQFileImporter::previewImagesWithMaxCount(int) const
{
    return previewImages();
}

std::optional<std::vector<QByteArrayView>> TQFileImporter::splitData(QByteArrayView data)
{
    return splitData_expectedCount(data, 0);
}

std::optional<std::vector<QByteArrayView>> TQFileImporter::splitData_expectedCount(QByteArrayView data,
                                                                                 std::size_t expectedCount)
{
    std::vector<QByteArrayView> blocks;
    // Every block takes at least its length field, so a count the bytes
    // cannot hold reserves no more than they can, and no more memory is
    // touched ahead than the bytes take.
    if (!data.isEmpty())
        reserveWithPagesTouched(blocks, std::min<std::size_t>(expectedCount, std::size_t(data.size() / 4)),
                                std::size_t(data.size()));
    if (!walkBlockList(data, [&blocks](QByteArrayView block) { blocks.push_back(block); }))
        return std::nullopt;
    return blocks;
}

void TQFileImporter::logBlockListEnd(qint64 remaining, qint64 size)
{
    TQLog::processLog(
        QStringLiteral("Block list ends with %1 bytes that cannot hold a block length (%2)").arg(remaining).arg(size));
}

void TQFileImporter::logBlockLength(qint64 length, qint64 size)
{
    TQLog::processLog(QStringLiteral("Block length of %1 exceeds valid range (%2)").arg(length).arg(size));
}

void TQFileImporter::showErrorAlertWithMessage_informativeText(const QString &message,
                                                               const std::optional<QString> &informativeText) const
{
    if (m_hideErrors)
        return;
    TQMainThread::runBlockOnMainThread([message, informativeText] {
        TQAlerts::showAlertWithMessageText_infoText(message, informativeText);
    });
}
