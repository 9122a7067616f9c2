#pragma once

#include "document/TQDocumentBytes.h"
#include "foundation/TQAttributedString.h"
#include "structure/TQFormulaDictionary.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class TQStructure;
class TQWindowState;

// The base of file importers and the factory that picks the importer for a
// file. It holds what every importer shares (the file's bytes, the imported
// structures and window state, the error alert, the block-list splitter) and
// answers every query a concrete importer overrides with a neutral value. The
// program's one concrete importer is TQDocumentImporter (native documents).
//
// An importer reads one file and is used by one thread at a time; its alerts
// always run on the main thread.
class TQFileImporter
{
public:
    TQFileImporter() = default;
    virtual ~TQFileImporter();
    TQFileImporter(const TQFileImporter &) = delete;
    TQFileImporter &operator=(const TQFileImporter &) = delete;

    // ---- Factory ----------------------------------------------------------

    // The importer for the file, by its type as fileTypeWithURL reports it.
    static std::shared_ptr<TQFileImporter> importerForURL(const QUrl &url);
    // The importer for a type given exactly ("tqdx", "tqdz"); without a type
    // the URL's extension, as it stands, is the type. "pdf" and "html" are
    // turned away silently, other unknown types with a log line.
    static std::shared_ptr<TQFileImporter> importerForURL_fileType(const QUrl &url,
                                                                   const std::optional<QString> &fileType);
    // The file's type lower-cased (its extension, here), when it is one of
    // importFileTypes; otherwise none.
    static std::optional<QString> fileTypeWithURL(const QUrl &url);
    // The extensions and type identifiers of the document types the program
    // declares (resources/DocumentTypes.json), in entry order.
    static QStringList importFileTypes();
    static QStringList importFileUTIs();
    // The document type's name for the program's own types, otherwise the
    // description the system's type database gives; none when it knows none.
    static std::optional<QString> humanReadableFileTypeForURL(const QUrl &url);

    // ---- Text helpers -----------------------------------------------------

    static std::optional<QStringList> linesFromFileURL(const QUrl &url);
    // The lines of a 7-bit ASCII text; none for no bytes or non-ASCII bytes.
    static std::optional<QStringList> linesFromData(const std::optional<QByteArray> &data);
    // The runs between spaces and tabs; none when there are none.
    static std::optional<QStringList> spaceDelimitedComponentsOfString(const QString &text);

    // ---- Construction and import -------------------------------------------

    // Reads the whole file; false (no importer) for a URL without a local
    // path or a file that cannot be read.
    virtual bool initWithURL(const QUrl &url);
    virtual bool importData();
    virtual bool verifyData();

    // ---- Queries a concrete importer answers --------------------------------

    virtual qint64 primarySelectionIndex() const { return 0; }
    // The first visible structure; without one, the first structure, made
    // visible. None without structures.
    virtual std::shared_ptr<TQStructure> structureWithPrimarySelection() const;
    virtual std::optional<TQAttributedString> notes() const { return std::nullopt; }
    virtual std::optional<QStringList> keywords() const { return std::nullopt; }
    virtual std::optional<QString> spaceGroupString() const { return std::nullopt; }
    virtual std::optional<QImage> previewImage() const { return std::nullopt; }
    virtual std::optional<QStringList> generateFormulaeStrings() const { return std::nullopt; }
    // One dictionary per formula text that reads as a space-delimited
    // formula, in order; formulaeStrings is generated on first use and kept.
    QList<TQFormulaDictionary> formulaeDictionaries();
    virtual double density() const { return 0.0; }
    virtual double volume() const { return 0.0; }
    // Fills both outputs and answers YES when the document records them.
    virtual bool loadAnimationTimePerFrame_loopBack(double &timePerFrame, bool &loopBack) const;
    virtual bool hasDocumentPreview() const { return false; }
    virtual bool isLegacyFormat() const { return false; }
    virtual QImage iconImage() const;
    virtual std::optional<QList<QImage>> previewImages() const;
    // previewImages; the count is not applied.
    std::optional<QList<QImage>> previewImagesWithMaxCount(int count) const;

    // ---- Helpers for importers ------------------------------------------------

    // The blocks of a block list (u32 length, then that many bytes, back to
    // back), referring into the given bytes. None, with a log line, when a
    // block runs past the end or the last bytes cannot hold a length; none
    // for no bytes.
    static std::optional<std::vector<QByteArrayView>> splitData(QByteArrayView data);
    // The same, with room made at once for the number of blocks the list
    // says it holds (a hint only: the blocks present decide).
    static std::optional<std::vector<QByteArrayView>> splitData_expectedCount(QByteArrayView data,
                                                                             std::size_t expectedCount);
    // The walk behind both: visit(block) for each block in order; false
    // where splitData gives none (with its log line), after the blocks
    // before the fault were visited.
    template <class Visit>
    static bool walkBlockList(QByteArrayView data, Visit &&visit)
    {
        const qint64 size = data.size();
        if (size == 0)
            return false;
        qint64 start = 0;
        while (start < size) {
            if (size - start < 4) {
                logBlockListEnd(size - start, size);
                return false;
            }
            const qint64 length = TQDocumentBytes::u32(data.data() + start);
            if (start + 4 + length > size) {
                logBlockLength(length, size);
                return false;
            }
            visit(data.sliced(start + 4, length));
            start += 4 + length;
        }
        return true;
    }
    // The runs between whitespace characters (spaces and tabs), possibly none.
    static QStringList splitString(const QString &text);
    // Non-empty text becomes the structure's notes as plain attributed text,
    // recoloured for the light and dark appearance.
    static void setNotes_forStructure(const QString &text, TQStructure &structure);
    // A modal alert on the main thread, waited for; nothing when hideErrors.
    void showErrorAlertWithMessage_informativeText(const QString &message,
                                                   const std::optional<QString> &informativeText) const;
    qsizetype dataSize() const { return m_data.size(); }

    // ---- Fields -----------------------------------------------------------

    const QByteArray &data() const { return m_data; }
    void setData(const QByteArray &data) { m_data = data; }
    const QString &filename() const { return m_filename; }
    void setFilename(const QString &filename) { m_filename = filename; }
    const std::vector<std::shared_ptr<TQStructure>> &structures() const { return m_structures; }
    void setStructures(std::vector<std::shared_ptr<TQStructure>> structures) { m_structures = std::move(structures); }
    const std::shared_ptr<TQWindowState> &winState() const { return m_winState; }
    void setWinState(std::shared_ptr<TQWindowState> state) { m_winState = std::move(state); }
    const std::optional<QStringList> &formulaeStrings() const { return m_formulaeStrings; }
    void setFormulaeStrings(const std::optional<QStringList> &formulae) { m_formulaeStrings = formulae; }
    bool isNativeFormat() const { return m_isNativeFormat; }
    void setIsNativeFormat(bool native) { m_isNativeFormat = native; }
    bool hideErrors() const { return m_hideErrors; }
    void setHideErrors(bool hide) { m_hideErrors = hide; }
    virtual bool containsCrystal() const { return m_containsCrystal; }
    void setContainsCrystal(bool contains) { m_containsCrystal = contains; }
    virtual bool containsMolecule() const { return m_containsMolecule; }
    void setContainsMolecule(bool contains) { m_containsMolecule = contains; }

private:
    // The log lines of a block list that cannot be split.
    static void logBlockListEnd(qint64 remaining, qint64 size);
    static void logBlockLength(qint64 length, qint64 size);

    QByteArray m_data;
    QString m_filename;
    std::vector<std::shared_ptr<TQStructure>> m_structures;
    std::shared_ptr<TQWindowState> m_winState;
    std::optional<QStringList> m_formulaeStrings;
    bool m_isNativeFormat = false;
    bool m_hideErrors = false;
    bool m_containsCrystal = false;
    bool m_containsMolecule = false;
};
