#pragma once

#include "foundation/TQAtomicProperty.h"
#include "model/TQElement.h"
#include "platform/TQNotification.h"
#include "platform/TQNotificationCenter.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using TQElementTable = std::vector<std::shared_ptr<TQElement>>;

// The owner of the current element table (colour and radius per symbol), of
// the presets offered to the user (the current table and every table file of
// the resources folder "Element Tables"), of the table's place in the user
// defaults, and of the text format tables are read and written in. The
// application controller holds the one instance; the rest of the program asks
// it through the application controller's element forwarders.
//
// Its class operations carry the element knowledge that needs no table:
// symbols in atomic-number order, masses, valencies, anions and metals, and
// the element symbol of a site label. They read constant data only and may be
// called from any thread.
//
// The instance operations belong to the main thread, except the colour and
// radius look-ups, which sites and atoms made on the document reader's worker
// threads use: the look-up tables are replaced whole, never changed in place,
// so a reader always sees one complete table.
class TQElementsController
{
public:
    // Settings keys.
    static const QString elementsArrayKey; // "ElementsArray"
    static const QString elementsNoteKey; // "ElementsNote"

    // The notice the preferences' table editor posts after changing an entry
    // of `elements`; its object is that TQElement.
    static const QString kElementEditedNotification;
    // "Not found" of indexOfElementWithSymbol.
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();

    // Root initialiser: empty table, no presets, no look-ups, not observing.
    TQElementsController() = default;
    ~TQElementsController();
    TQElementsController(const TQElementsController &) = delete;
    TQElementsController &operator=(const TQElementsController &) = delete;

    // Loads the stored table, the presets and the look-ups, and starts
    // following "ElementEdited".
    void init();
    static std::shared_ptr<TQElementsController> create();

    // ---- Properties -------------------------------------------------------

    TQElementTable elements() const { return m_elements.load(); }
    // Replacing the table rebuilds the colour and radius look-ups (while the
    // controller observes its table, as it does after init).
    void setElements(TQElementTable elements);
    QString elementsNote() const { return m_elementsNote.load(); }
    void setElementsNote(const QString &note) { m_elementsNote.store(note); }
    // Index 0 is the current table ("Custom Data"), then one per table file.
    std::vector<TQElementTable> presets() const { return m_presets.load(); }
    void setPresets(std::vector<TQElementTable> presets) { m_presets.store(std::move(presets)); }
    QStringList presetTitles() const { return m_presetTitles.load(); }
    QStringList presetNotes() const { return m_presetNotes.load(); }

    // ---- Look-ups ---------------------------------------------------------

    // The colour of the symbol; for a symbol not in the table the grey
    // (0.5, 0.5, 0.51). The radius (radiusForElement) goes through the
    // pointer when one is given.
    QColor colorForElement_radius(const QString &symbol, double *radius = nullptr) const;
    // 1.0 for a symbol not in the table.
    double radiusForElement(const QString &symbol) const;
    // From the first preset whose title contains "Van-der-Waals" in any case;
    // 1.0 without such a preset or entry.
    double vanDerWaalsRadiusForElement(const QString &symbol) const;
    QStringList elementSymbols() const;
    QList<QColor> elementColors() const;
    QStringList elementTableTitles() const;
    qint64 indexOfElementWithSymbol(const QString &symbol) const;

    // Radii of the symbols in the preset of that title (1.0 for a symbol it
    // lacks); none when no preset has the title.
    std::optional<QList<double>> radiiForSymbols_inElementTable(const QStringList &symbols, const QString &title) const;
    std::optional<QList<double>> ionicRadiiForSymbols(const QStringList &symbols) const;
    std::optional<QList<double>> covalentRadiiForSymbols(const QStringList &symbols) const;
    std::optional<QList<double>> vanDerWaalsRadiiForSymbols(const QStringList &symbols) const;
    // Symbol to colour in the preset of that title, symbols it lacks left
    // out; none when no preset has the title.
    std::optional<QHash<QString, QColor>> dictionaryOfColorsWithSymbols_forElementTable(const QStringList &symbols,
                                                                                        const QString &title) const;
    std::optional<QHash<QString, QColor>> dictionaryOfCPKColorsForSymbols(const QStringList &symbols) const;
    std::optional<QHash<QString, QColor>> dictionaryOfTQColorsForSymbols(const QStringList &symbols) const;

    // ---- Files ------------------------------------------------------------

    // Writes the current table as an element table file. Note lines the
    // format would misread (comments, cards, text beyond plain ASCII) are
    // written encoded, so that the note reads back exactly. On failure the
    // message tells why and the result is false; on success the message is
    // left alone.
    bool exportDataFile_error(const QString &path, QString *message) const;
    // Reads a table file and makes it the current table, stored in the user
    // defaults; the message is cleared on success. On failure the current
    // table stays.
    bool importDataFile_error(const QString &path, QString *message);

    // ---- State ------------------------------------------------------------

    void loadDefaults();
    void recordDefaults() const;
    // Back to the factory table: the stored table and note go, the registered
    // factory values are loaded and stored again, and the look-ups and the
    // "Custom Data" preset follow at once.
    void revertToFactorySettings();
    // Preset 0 becomes a copy of the current table.
    void customizeElements();
    void loadPresets();
    void rebuildElementMapTables();
    void startObservingElements();
    void stopObservingElements();
    void handleElementEditedNotification(const TQNotification &notification);

    // ---- Class operations -------------------------------------------------

    // "ElementsArray" (the factory table, archived) and "ElementsNote"; empty
    // when the factory table file cannot be read.
    static QVariantMap factoryDefaults();
    // The element table text parser; the note goes through the pointer when
    // the file holds elements.
    static std::optional<TQElementTable> arrayWithContentsOfFile_note(const QString &path, QString *note);
    // The keyed archive of a table, and back (nothing for data that does not
    // hold one).
    static QByteArray archivedDataWithElementTable(const TQElementTable &table);
    static std::optional<TQElementTable> elementTableWithArchivedData(const QByteArray &data);

    static double massForElementSymbol(const QString &symbol);
    static QString symbolForAtomicNumber(qint64 atomicNumber);
    static qint64 atomicNumberForSymbol(const QString &symbol);
    static int32_t valencyForSymbol(const QString &symbol);
    static QStringList allowedElementSymbols();
    static QString validateElementSymbol(const QString &text);
    static QString elementSymbolWithSiteLabel(const QString &label);
    static bool isAnionWithSymbol(const QString &symbol);
    static bool isCationWithSymbol(const QString &symbol);
    static bool isMetalWithSymbol(const QString &symbol);

private:
    using ColorMap = QHash<QString, QColor>;
    using RadiusMap = QHash<QString, double>;

    const TQElementTable *presetWithTitle(const std::vector<TQElementTable> &presets, const QString &title) const;

    TQAtomicProperty<TQElementTable> m_elements;
    TQAtomicProperty<QString> m_elementsNote;
    TQAtomicProperty<std::vector<TQElementTable>> m_presets;
    TQAtomicProperty<QStringList> m_presetTitles;
    TQAtomicProperty<QStringList> m_presetNotes;
    TQAtomicProperty<std::shared_ptr<const ColorMap>> m_colorsForElements;
    TQAtomicProperty<std::shared_ptr<const RadiusMap>> m_radiiForElements;
    TQAtomicProperty<bool> m_observingElements;
    TQNotificationObservation m_elementEditedObservation;
};
