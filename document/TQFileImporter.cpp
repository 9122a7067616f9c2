/*
 * Turns a file URL into an importer for its format and gives importers their shared base: file
 * access, text splitting, block splitting and cautious defaults. The table read from
 * DocumentTypes.json names the extensions, UTIs and readable names, while a fixed comparison in
 * the factory decides which type gets an importer. An importer must pass initWithURL before its
 * bytes are wanted. That call opens the file and checks its size, and data() reads the contents on
 * first use. A failure at either step is kept in m_readFailure, which data() consults before it
 * tries the file.
 */
#include "document/TQFileImporter.h"

#include "document/TQDocumentBytes.h"
#include "document/TQDocumentImporter.h"
#include "foundation/TQAlerts.h"
#include "platform/TQMainThread.h"
#include "foundation/TextHelpers.h"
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

namespace {

// One entry of CFBundleDocumentTypes. A key absent from the JSON leaves its field empty and the
// entry is still listed, so readers must allow for an empty name.
struct DocumentType {
    QString name;
    QStringList extensions;
    QStringList identifiers;
};

QList<DocumentType> readDocumentTypes()
{
    const QString path = TQResources::pathForResource(QStringLiteral("DocumentTypes.json"));
    QFile file(path);
    // Only a missing or unopenable file is logged. JSON that does not parse passes through the
    // empty object and array below and quietly gives an empty list.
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
    // Read once, on first use, and kept for the life of the process, so the reference stays valid.
    // An empty result of a failed read is kept too: the file is not tried again.
    static const QList<DocumentType> types = readDocumentTypes();
    return types;
}

bool isSpaceOrTab(QChar character)
{
    return character == QLatin1Char(' ') || character == QLatin1Char('\t');
}

} // namespace

TQFileImporter::~TQFileImporter() = default;

std::shared_ptr<TQFileImporter> TQFileImporter::importerForURL(const QUrl &url)
{
    return importerForURL_fileType(url, fileTypeWithURL(url));
}

std::shared_ptr<TQFileImporter> TQFileImporter::importerForURL_readFailure(const QUrl &url,
                                                                           TQReadOnlyFile::Failure *failure)
{
    return importerForURL_fileType_readFailure(url, fileTypeWithURL(url), failure);
}

std::shared_ptr<TQFileImporter> TQFileImporter::importerForURL_fileType(const QUrl &url,
                                                                        const std::optional<QString> &fileType)
{
    return importerForURL_fileType_readFailure(url, fileType, nullptr);
}

// Null means no importer, but failure is written only when a tqdx or tqdz importer could not be
// initialised. On the other null returns it keeps the caller's value, so set it before the call.
std::shared_ptr<TQFileImporter> TQFileImporter::importerForURL_fileType_readFailure(
    const QUrl &url, const std::optional<QString> &fileType, TQReadOnlyFile::Failure *failure)
{
    if (url.isEmpty())
        return nullptr;
    // Without a file type the suffix is taken as written, not lowered. If the table lacks tqdx,
    // "a.tqdx" still gets its importer through this fallback, while "a.TQDX" stays "TQDX" and
    // matches nothing below.
    const QString type = fileType.value_or(QFileInfo(url.path()).suffix());
    if (type.isEmpty())
        return nullptr;
    // These two end without the log line that unknown types get.
    if (type == QLatin1String("pdf") || type == QLatin1String("html"))
        return nullptr;
    if (type == QLatin1String("tqdx") || type == QLatin1String("tqdz")) {
        auto importer = std::make_shared<TQDocumentImporter>();
        if (!importer->initWithURL(url)) {
            if (failure != nullptr)
                *failure = importer->readFailure();
            return nullptr;
        }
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
    // Four characters in single quotes make six, so the suffix 'abcd' with its quotes becomes abcd
    // before the lookup.
    if (type.size() == 6 && type.startsWith(QLatin1Char('\'')) && type.endsWith(QLatin1Char('\'')))
        type.remove(QLatin1Char('\''));
    // The lookup is case-sensitive and type is already lowered, so an extension has to be in lower
    // case in DocumentTypes.json to be found.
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

// The table's name comes first. An entry with an empty name is passed over, and the MIME database
// is asked only when no entry supplies one; its default type counts as no answer.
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

// The kind of read failure stays here: the caller sees nullopt for a remote URL and for an
// unreadable file alike.
std::optional<QStringList> TQFileImporter::linesFromFileURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    TQReadOnlyFile::Failure failure = TQReadOnlyFile::Failure::None;
    const std::optional<QByteArray> bytes = TQReadOnlyFile::readWholeFile(url.toLocalFile(), failure);
    if (!bytes)
        return std::nullopt;
    return linesFromData(*bytes);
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
    // The loop runs one step past the text so that its end closes the last word, and the size test
    // comes first so text[i] is not read there. "C  12\tH" gives "C" at 1, "12" at 5 and "H" at 7;
    // the second space finds start at -1 and adds no empty component.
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
    QString reason;
    // Cleared before the open, so a failed attempt cannot leave the bytes of an earlier file
    // behind. The other fields are reset only once the file is accepted.
    m_data.reset();
    m_readFailure = TQReadOnlyFile::Failure::None;
    if (!m_file.open(path, &reason)) {
        TQLog::processLog(QStringLiteral("error creating file importer object (%1)").arg(reason));
        m_readFailure = TQReadOnlyFile::Failure::Unreadable;
        return false;
    }
    // One rule for every file read whole: nothing above the bound is read.
    if (m_file.size() > TQReadOnlyFile::largestReadableSize()) {
        TQLog::processLog(QStringLiteral("error creating file importer object (%1 bytes is more than the %2 bytes "
                                         "a document may have)")
                              .arg(m_file.size())
                              .arg(TQReadOnlyFile::largestReadableSize()));
        // The file is still open here. This value is what keeps data() from reading it.
        m_readFailure = TQReadOnlyFile::Failure::TooLarge;
        return false;
    }
    // Only the last suffix is dropped: "a.b.tqdx" gives "a.b".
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

// Reads the file on the first call and keeps the bytes. A failed read sets m_readFailure, so later
// calls return the empty array without trying again; an empty result alone does not tell failure
// from an empty file. The reference points into m_data, so don't hold it across setData or
// initWithURL.
const QByteArray &TQFileImporter::data() const
{
    static const QByteArray none;
    if (!m_data && m_readFailure == TQReadOnlyFile::Failure::None && m_file.isOpen())
        m_data = readData();
    return m_data ? *m_data : none;
}

void TQFileImporter::setData(const QByteArray &data)
{
    // With m_data set, data() returns these bytes and leaves the file alone. An earlier failure is
    // cleared because it does not concern them.
    m_data = std::make_shared<const QByteArray>(data);
    m_readFailure = TQReadOnlyFile::Failure::None;
}

std::shared_ptr<const QByteArray> TQFileImporter::readData() const
{
    TQReadOnlyFile::Failure failure = TQReadOnlyFile::Failure::None;
    std::optional<QByteArray> bytes = m_file.read(0, m_file.size(), failure);
    if (!bytes) {
        logReadFailure(failure);
        return nullptr;
    }
    return std::make_shared<const QByteArray>(std::move(*bytes));
}

void TQFileImporter::logReadFailure(TQReadOnlyFile::Failure failure) const
{
    m_readFailure = failure;
    TQLog::processLog(
        QStringLiteral("error reading file %1 (%2)").arg(m_filename, TQReadOnlyFile::failureDescription(failure)));
}

// Reports failure, so an importer without an import of its own is not taken for one that
// succeeded.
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

// Although const, this can change a structure: when none is visible, the first is made visible and
// returned. Null means there are no structures.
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
    // Strings once generated are kept until initWithURL clears them, but a nullopt is not kept, so
    // the next call generates again.
    if (!m_formulaeStrings)
        m_formulaeStrings = generateFormulaeStrings();
    QList<TQFormulaDictionary> dictionaries;
    if (!m_formulaeStrings)
        return dictionaries;
    for (const QString &formula : *m_formulaeStrings) {
        // Formulas that give no dictionary are left out, so positions in the result need not match
        // those in m_formulaeStrings.
        if (std::optional<TQFormulaDictionary> dictionary = TQStructure::dictionaryWithSpaceDelimitedFormulaString(formula))
            dictionaries.append(std::move(*dictionary));
    }
    return dictionaries;
}

void TQFileImporter::setNotes_forStructure(const QString &text, TQStructure &structure)
{
    // Empty text leaves the structure's present notes as they are.
    if (text.isEmpty())
        return;
    structure.setNotes(TQAttributedString(text));
    structure.updateNoteColorsForDarkMode();
}

bool TQFileImporter::loadAnimationTimePerFrame_loopBack(double &, bool &) const
{
    // Both arguments keep the caller's values, so they may hold defaults.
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

// The views point into data and copy nothing, so its bytes must outlive them. If the walk fails,
// the blocks already collected are dropped; a walk that yields no block also gives nullopt.
std::optional<std::vector<QByteArrayView>> TQFileImporter::splitData(QByteArrayView data)
{
    std::vector<QByteArrayView> blocks;
    if (!walkBlocks(data, ContainerWalk::EmptyBlocks::EndInARun,
                    [&blocks](QByteArrayView block) { blocks.push_back(block); }) ||
        blocks.empty())
        return std::nullopt;
    return blocks;
}

// Decides whether the blocks before the stop may be used. A run of empty blocks is logged yet
// accepted; a short tail, an overrun and an unreadable block are refused. With size 103 and a stop
// at 100, the short tail is logged as 3 bytes. The length at the stop matters only for an overrun.
bool TQFileImporter::acceptBlockListEnd(ContainerWalk::Result walked, qint64 size, qint64 lengthAtStop)
{
    switch (walked.end) {
    case ContainerWalk::End::Complete:
        return true;
    case ContainerWalk::End::EmptyRun:
        TQLog::processLog(
            QStringLiteral("Block list ends at a run of empty blocks at %1 (%2)").arg(walked.stop).arg(size));
        return true;
    case ContainerWalk::End::ShortTail:
        TQLog::processLog(QStringLiteral("Block list ends with %1 bytes that cannot hold a block length (%2)")
                              .arg(size - walked.stop)
                              .arg(size));
        return false;
    case ContainerWalk::End::Overrun:
        TQLog::processLog(QStringLiteral("Block length of %1 exceeds valid range (%2)").arg(lengthAtStop).arg(size));
        return false;
    case ContainerWalk::End::Unreadable:
        break;
    }
    TQLog::processLog(QStringLiteral("Block list cannot be read at %1 (%2)").arg(walked.stop).arg(size));
    return false;
}

void TQFileImporter::showErrorAlertWithMessage_informativeText(const QString &message,
                                                               const std::optional<QString> &informativeText) const
{
    if (m_hideErrors)
        return;
    // The strings are captured by copy and the importer not at all, so the block does not depend
    // on either outliving this call.
    TQMainThread::runBlockOnMainThread([message, informativeText] {
        TQAlerts::showAlertWithMessageText_infoText(message, informativeText);
    });
}
