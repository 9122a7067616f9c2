#pragma once

#include "document/ContainerWalk.h"
#include "document/TQDocumentBytes.h"
#include "foundation/TQAttributedString.h"
#include "platform/TQReadOnlyFile.h"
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
    // The same; where a file of a document type gives no importer, *failure
    // says why it could not be read.
    static std::shared_ptr<TQFileImporter> importerForURL_readFailure(const QUrl &url,
                                                                      TQReadOnlyFile::Failure *failure);
    // The importer for a type given exactly ("tqdx", "tqdz"); without a type
    // the URL's extension, as it stands, is the type. "pdf" and "html" are
    // turned away silently, other unknown types with a log line.
    static std::shared_ptr<TQFileImporter> importerForURL_fileType(const QUrl &url,
                                                                   const std::optional<QString> &fileType);
    static std::shared_ptr<TQFileImporter> importerForURL_fileType_readFailure(const QUrl &url,
                                                                               const std::optional<QString> &fileType,
                                                                               TQReadOnlyFile::Failure *failure);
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

    // Opens the file; false (no importer) for a URL without a local path, a
    // file that cannot be read or one too large to read
    // (TQReadOnlyFile::largestReadableSize). Its bytes are read when first
    // asked for (data()).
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

    // The blocks of a block list of records (u32 length, then that many
    // bytes, back to back: the structure list), referring into the given
    // bytes. None, with a log line, when a block runs past the end or the last
    // bytes cannot hold a length; none for no bytes or no block. A long run of
    // empty blocks ends the list, with a log line; the blocks before it are
    // the list.
    static std::optional<std::vector<QByteArrayView>> splitData(QByteArrayView data);
    // visit(block) for each block of an element list (where an empty block is
    // an element) in order; false where splitData gives none (with its log
    // line), after the blocks before the fault were visited.
    template <class Visit>
    static bool walkBlockList(QByteArrayView data, Visit &&visit)
    {
        return walkBlocks(data, ContainerWalk::EmptyBlocks::AreElements, visit);
    }
    template <class Visit>
    static bool walkBlocks(QByteArrayView data, ContainerWalk::EmptyBlocks empty, Visit &&visit)
    {
        const qint64 size = data.size();
        if (size == 0)
            return false;
        const ContainerWalk::Result walked =
            ContainerWalk::blocks(ContainerWalk::MemorySource{data.data()}, 0, size, empty,
                                  [&](qint64 offset, qint64 length) { visit(data.sliced(offset, length)); });
        const bool overrun = walked.end == ContainerWalk::End::Overrun;
        const qint64 lengthAtStop = overrun ? TQDocumentBytes::u32(data.data() + walked.stop) : 0;
        return acceptBlockListEnd(walked, size, lengthAtStop);
    }
    // Whether a walked block list of size bytes is a list, with the log line
    // of one that is not (lengthAtStop: the length of a block that runs past
    // the end) or that ends at a run of empty blocks.
    static bool acceptBlockListEnd(ContainerWalk::Result walked, qint64 size, qint64 lengthAtStop);
    // The runs between whitespace characters (spaces and tabs), possibly none.
    static QStringList splitString(const QString &text);
    // Non-empty text becomes the structure's notes as plain attributed text,
    // recoloured for the light and dark appearance.
    static void setNotes_forStructure(const QString &text, TQStructure &structure);
    // A modal alert on the main thread, waited for; nothing when hideErrors.
    void showErrorAlertWithMessage_informativeText(const QString &message,
                                                   const std::optional<QString> &informativeText) const;
    qsizetype dataSize() const { return data().size(); }

    // ---- Fields -----------------------------------------------------------

    // The file's bytes, read on first use (readData); empty when they cannot
    // be had, and readFailure then says why.
    const QByteArray &data() const;
    void setData(const QByteArray &data);
    // Why the file could not be read, or the import found no memory for it:
    // None while nothing failed.
    TQReadOnlyFile::Failure readFailure() const { return m_readFailure; }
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

protected:
    void setReadFailure(TQReadOnlyFile::Failure failure) const { m_readFailure = failure; }
    // The file opened by initWithURL; not open for an importer given its
    // bytes with setData.
    const TQReadOnlyFile &file() const { return m_file; }
    // Whether the bytes are in memory (read, or given).
    bool hasData() const { return m_data != nullptr; }
    // Reads the bytes data() gives: the whole file here. None, with
    // logReadFailure, when they cannot be had.
    virtual std::shared_ptr<const QByteArray> readData() const;
    // Sets readFailure and logs why the file's bytes could not be had.
    void logReadFailure(TQReadOnlyFile::Failure failure) const;
    void setSharedData(std::shared_ptr<const QByteArray> data) { m_data = std::move(data); }

private:
    TQReadOnlyFile m_file;
    mutable std::shared_ptr<const QByteArray> m_data;
    mutable TQReadOnlyFile::Failure m_readFailure = TQReadOnlyFile::Failure::None;
    QString m_filename;
    std::vector<std::shared_ptr<TQStructure>> m_structures;
    std::shared_ptr<TQWindowState> m_winState;
    std::optional<QStringList> m_formulaeStrings;
    bool m_isNativeFormat = false;
    bool m_hideErrors = false;
    bool m_containsCrystal = false;
    bool m_containsMolecule = false;
};
