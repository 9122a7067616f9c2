/*
 * Holds the current element table and answers colour and radius questions from two hash maps built
 * out of it. init stores an empty table, reads the stored one, loads the presets and then builds
 * the maps. Later setElements rebuilds them whole, while an edit notice copies them and overwrites
 * one symbol. Another group of look-ups works on copies of the presets, where a title's position
 * in presetTitles selects the table at the same position in presets. Code that stores into
 * m_elements directly must follow with rebuildElementMapTables, or the maps go on describing the
 * previous table.
 */
#include "model/TQElementsController.h"

#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"

const QString TQElementsController::elementsArrayKey = QStringLiteral("ElementsArray");
const QString TQElementsController::elementsNoteKey = QStringLiteral("ElementsNote");

const QString TQElementsController::kElementEditedNotification = QStringLiteral("ElementEdited");

TQElementsController::~TQElementsController()
{
    stopObservingElements();
}

void TQElementsController::init()
{
    // loadDefaults can return without storing anything, so the table is given a defined empty
    // value first.
    m_elements.store({});
    startObservingElements();
    loadDefaults();
    loadPresets();
    // The callback holds a bare this, so the registration must not outlive the controller; the
    // member ties the two together.
    m_elementEditedObservation = TQNotificationObservation(
        TQNotificationCenter::defaultCenter(),
        TQNotificationCenter::defaultCenter().addObserver(
            kElementEditedNotification, nullptr,
            [this](const TQNotification &notification) { handleElementEditedNotification(notification); }));
    // loadDefaults bypasses setElements, so the maps are built here, once the stored table is in
    // place.
    rebuildElementMapTables();
}

std::shared_ptr<TQElementsController> TQElementsController::create()
{
    auto controller = std::make_shared<TQElementsController>();
    controller->init();
    return controller;
}

void TQElementsController::setElements(TQElementTable elements)
{
    // The store comes first because rebuildElementMapTables reads the table back through
    // elements().
    m_elements.store(std::move(elements));
    if (m_observingElements.load())
        rebuildElementMapTables();
}

// ---- Look-ups ---------------------------------------------------------------

QColor TQElementsController::colorForElement_radius(const QString &symbol, double *radius) const
{
    QColor color = QColor::fromRgbF(0.5f, 0.5f, 0.51f, 1.0f);
    // The local shared pointer keeps this map alive during the look-up, even if another thread
    // swaps in a new one; the iterator found depends on that.
    if (const std::shared_ptr<const ColorMap> colors = m_colorsForElements.load()) {
        const auto found = colors->constFind(symbol);
        if (found != colors->constEnd())
            color = *found;
    }
    if (radius != nullptr)
        *radius = radiusForElement(symbol);
    return color;
}

double TQElementsController::radiusForElement(const QString &symbol) const
{
    // The pointer is null until the first rebuild, and the radius is then 1.0, as for an unknown
    // symbol.
    if (const std::shared_ptr<const RadiusMap> radii = m_radiiForElements.load())
        return radii->value(symbol, 1.0);
    return 1.0;
}

double TQElementsController::vanDerWaalsRadiusForElement(const QString &symbol) const
{
    // The table is titled "van-der-Waals ..."; the title is matched in any
    // case so that the van der Waals radii are found.
    const QStringList titles = presetTitles();
    const std::vector<TQElementTable> tables = presets();
    for (qsizetype index = 0; index < titles.size() && size_t(index) < tables.size(); ++index) {
        if (!titles.at(index).contains(QLatin1String("Van-der-Waals"), Qt::CaseInsensitive))
            continue;
        for (const std::shared_ptr<TQElement> &element : tables[size_t(index)]) {
            if (element && element->symbol() == symbol)
                return element->radius();
        }
        // The first matching title decides: if its table lacks the symbol, later presets are not
        // searched.
        return 1.0;
    }
    return 1.0;
}

QStringList TQElementsController::elementSymbols() const
{
    QStringList symbols;
    // Entries are dereferenced without a null test, so the current table must hold no null
    // pointers. Symbols come out in table order, duplicates included.
    for (const std::shared_ptr<TQElement> &element : elements())
        symbols.append(element->symbol());
    return symbols;
}

QList<QColor> TQElementsController::elementColors() const
{
    QList<QColor> colors;
    // toRgb converts colours held in another colour model. The order is that of elementSymbols, so
    // equal indices belong together while the table is unchanged.
    for (const std::shared_ptr<TQElement> &element : elements())
        colors.append(element->color().toRgb());
    return colors;
}

QStringList TQElementsController::elementTableTitles() const
{
    // Drops the current table's own title, so index 0 here is preset 1.
    return presetTitles().mid(1);
}

qint64 TQElementsController::indexOfElementWithSymbol(const QString &symbol) const
{
    const TQElementTable table = elements();
    for (size_t index = 0; index < table.size(); ++index) {
        // The first of several equal symbols is reported here, whereas the maps keep the last one.
        if (table[index]->symbol() == symbol)
            return qint64(index);
    }
    return kNotFound;
}

// The result points into the caller's vector, which is why callers hold their copy of the presets
// in a local variable. The title must match exactly. A title without a table, such as index 2 with
// two presets, gives null.
const TQElementTable *TQElementsController::presetWithTitle(const std::vector<TQElementTable> &presets,
                                                            const QString &title) const
{
    const qsizetype index = presetTitles().indexOf(title);
    if (index < 0 || size_t(index) >= presets.size())
        return nullptr;
    return &presets[size_t(index)];
}

namespace {

std::shared_ptr<TQElement> firstEntryWithSymbol(const TQElementTable &table, const QString &symbol)
{
    for (const std::shared_ptr<TQElement> &element : table) {
        if (element && element->symbol() == symbol)
            return element;
    }
    return nullptr;
}

} // namespace

std::optional<QList<double>> TQElementsController::radiiForSymbols_inElementTable(const QStringList &symbols,
                                                                                 const QString &title) const
{
    const std::vector<TQElementTable> tables = presets();
    const TQElementTable *table = presetWithTitle(tables, title);
    if (table == nullptr)
        return std::nullopt;
    QList<double> radii;
    // One radius is appended per requested symbol, in request order, so the caller can pair the
    // two lists by index.
    for (const QString &symbol : symbols) {
        const std::shared_ptr<TQElement> element = firstEntryWithSymbol(*table, symbol);
        radii.append(element ? element->radius() : 1.0);
    }
    return radii;
}

std::optional<QList<double>> TQElementsController::ionicRadiiForSymbols(const QStringList &symbols) const
{
    return radiiForSymbols_inElementTable(symbols, QStringLiteral("Ionic Radii (S&P)"));
}

std::optional<QList<double>> TQElementsController::covalentRadiiForSymbols(const QStringList &symbols) const
{
    return radiiForSymbols_inElementTable(symbols, QStringLiteral("Covalent Radii (SAR)"));
}

std::optional<QList<double>> TQElementsController::vanDerWaalsRadiiForSymbols(const QStringList &symbols) const
{
    return radiiForSymbols_inElementTable(symbols, QStringLiteral("van-der-Waals Radii (CPK)"));
}

std::optional<QHash<QString, QColor>>
TQElementsController::dictionaryOfColorsWithSymbols_forElementTable(const QStringList &symbols,
                                                                   const QString &title) const
{
    const std::vector<TQElementTable> tables = presets();
    const TQElementTable *table = presetWithTitle(tables, title);
    if (table == nullptr)
        return std::nullopt;
    QHash<QString, QColor> colors;
    // Repeated symbols collapse into one key, so the result can be smaller than the request.
    for (const QString &symbol : symbols) {
        if (const std::shared_ptr<TQElement> element = firstEntryWithSymbol(*table, symbol))
            colors.insert(symbol, element->color());
    }
    return colors;
}

std::optional<QHash<QString, QColor>> TQElementsController::dictionaryOfCPKColorsForSymbols(
    const QStringList &symbols) const
{
    // The first title with this ending wins; "van-der-Waals Radii (CPK)" would qualify.
    for (const QString &title : presetTitles()) {
        if (title.endsWith(QLatin1String("(CPK)")))
            return dictionaryOfColorsWithSymbols_forElementTable(symbols, title);
    }
    return std::nullopt;
}

std::optional<QHash<QString, QColor>> TQElementsController::dictionaryOfTQColorsForSymbols(
    const QStringList &symbols) const
{
    // Reads the same preset as ionicRadiiForSymbols, taking the colours instead of the radii.
    return dictionaryOfColorsWithSymbols_forElementTable(symbols, QStringLiteral("Ionic Radii (S&P)"));
}

// ---- State ------------------------------------------------------------------

void TQElementsController::loadDefaults()
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    if (!defaults.objectForKey(elementsArrayKey).isValid())
        return;
    std::optional<TQElementTable> table = elementTableWithArchivedData(defaults.dataForKey(elementsArrayKey));
    if (!table) {
        // A stored table that cannot be read leaves the current one in place.
        TQLog::processLog(QStringLiteral("TQElementsController could not read the stored element table"));
        return;
    }
    // Set directly: the look-ups are rebuilt by the caller.
    m_elements.store(std::move(*table));
    // Reached only after the table was accepted, so a note is not paired with a table it was not
    // stored with.
    setElementsNote(defaults.stringForKey(elementsNoteKey));
}

void TQElementsController::recordDefaults() const
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    defaults.setData(archivedDataWithElementTable(elements()), elementsArrayKey);
    defaults.setString(elementsNote(), elementsNoteKey);
}

void TQElementsController::revertToFactorySettings()
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(elementsArrayKey);
    defaults.removeObjectForKey(elementsNoteKey);
    defaults.synchronize();
    // With the stored keys gone, this takes whatever the defaults still answer for them. If they
    // answer nothing, the current table and note stay and recordDefaults writes them back.
    loadDefaults();
    recordDefaults();
    // The factory table takes effect at once, not at the next start.
    rebuildElementMapTables();
    customizeElements();
}

// The table vector is copied, but its shared pointers lead to the same TQElement objects, so an
// edit to an entry shows in preset 0 as well. Titles and notes are left as they are.
void TQElementsController::customizeElements()
{
    std::vector<TQElementTable> tables = presets();
    if (tables.empty())
        tables.push_back(elements());
    else
        tables[0] = elements();
    setPresets(std::move(tables));
}

void TQElementsController::rebuildElementMapTables()
{
    auto colors = std::make_shared<ColorMap>();
    auto radii = std::make_shared<RadiusMap>();
    // Later entries with the same symbol replace earlier ones.
    for (const std::shared_ptr<TQElement> &element : elements()) {
        colors->insert(element->symbol(), element->color());
        radii->insert(element->symbol(), element->radius());
    }
    // From here on the map is reachable only as const. Readers still holding the previous map keep
    // it alive until they let go.
    m_colorsForElements.store(std::move(colors));
    m_radiiForElements.store(std::move(radii));
}

void TQElementsController::startObservingElements()
{
    // setElements reads this flag to decide whether to rebuild the maps; edit notices arrive
    // separately, through the observation registered in init.
    m_observingElements.store(true);
}

void TQElementsController::stopObservingElements()
{
    m_observingElements.store(false);
}

void TQElementsController::handleElementEditedNotification(const TQNotification &notification)
{
    if (notification.object == nullptr)
        return;
    // Only an entry of the current table is taken, so a notice posted with
    // some other object cannot be misread as an element.
    std::shared_ptr<TQElement> edited;
    for (const std::shared_ptr<TQElement> &element : elements()) {
        // Compared by address, not by symbol, so a different TQElement with equal contents is
        // ignored.
        if (element.get() == notification.object) {
            edited = element;
            break;
        }
    }
    if (!edited)
        return;

    const std::shared_ptr<const ColorMap> oldColors = m_colorsForElements.load();
    const std::shared_ptr<const RadiusMap> oldRadii = m_radiiForElements.load();
    // The published maps may be in use on other threads, so the change is made in a copy. Without
    // an earlier map the copy starts empty.
    auto colors = oldColors ? std::make_shared<ColorMap>(*oldColors) : std::make_shared<ColorMap>();
    auto radii = oldRadii ? std::make_shared<RadiusMap>(*oldRadii) : std::make_shared<RadiusMap>();
    colors->insert(edited->symbol(), edited->color());
    radii->insert(edited->symbol(), edited->radius());
    m_colorsForElements.store(std::move(colors));
    m_radiiForElements.store(std::move(radii));
}
