// The load road: a library object's file read into structures shown with
// the document's stored window state; the legend's atom rows; the reaction
// to another frame being shown.
#include "view/TQViewerController.h"

#include "display/TQPlotSpecs.h"
#include "document/TQFileImporter.h"
#include "document/TQWindowState.h"
#include "foundation/TQAlerts.h"
#include "library/TQLibraryController.h"
#include "library/TQPreferencesController.h"
#include "model/TQAtomDescriptor.h"
#include "platform/TQLog.h"
#include "platform/TQMemoryGuard.h"
#include "render/frame/TQStylePreviews.h"
#include "structure/TQStructure.h"
#include "view/TQImageStripView.h"
#include "view/TQMainGraphView.h"
#include "view/TQOverlayView.h"
#include "view/TQViewerFloatingView.h"
#include "view/TQViewerHost.h"
#include "view/TQWorkWithProgress.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace {

// The legend always docks at the top right, whatever the document stores.
constexpr int kViewerLegendDock = 3;
// Delay before loadLibraryObject starts animation or rotation, so that the start happens from the
// event loop after the load has returned.
constexpr int kViewerDeferredStartMilliseconds = 100;

} // namespace

// What a successful read hands from the worker to the load. The structures are never empty, and
// winState is filled in when the document has none, because applyWindowState and applyLegendState
// dereference it without a test.
struct TQViewerController::ImportResult {
    std::vector<std::shared_ptr<TQStructure>> structures;
    std::shared_ptr<TQStructure> primary;
    std::shared_ptr<TQWindowState> winState;
};

// Why reading a document on the worker thread gave no result.
struct TQViewerController::ImportOutcome {
    TQReadOnlyFile::Failure failure = TQReadOnlyFile::Failure::None;
};

namespace {

QString viewerFileSizeText(qint64 bytes)
{
    // The unit is 2^30 bytes, so 1610612736 bytes read as "1.5 GB".
    return QString::asprintf("%.1f GB", double(bytes) / double(qint64(1) << 30));
}

} // namespace

// Uses no member of the controller, since it runs off the main thread; everything goes back
// through the result and the outcome. An empty result comes with the reason in outcome, where None
// can also mean that the document was read but held no structures.
std::optional<TQViewerController::ImportResult> TQViewerController::readDocumentAtURL(const QUrl &url,
                                                                                     ImportOutcome &outcome)
{
    // Runs on a worker thread; the importer, and all it read, is let go here.
    const auto readDocument = [&url, &outcome]() -> std::optional<ImportResult> {
        // The reason is written straight into the outcome, because when no importer comes back
        // there is no object left to ask for it.
        const std::shared_ptr<TQFileImporter> importer = TQFileImporter::importerForURL_readFailure(url, &outcome.failure);
        if (!importer)
            return std::nullopt;
        importer->setHideErrors(true);
        const bool read = importer->importData() && !importer->structures().empty();
        // Copied before the early return, so that a failed read still carries its reason to the
        // alert.
        outcome.failure = importer->readFailure();
        if (!read)
            return std::nullopt;
        ImportResult result;
        result.structures = importer->structures();
        result.primary = importer->structureWithPrimarySelection();
        // A stored selection outside the document names no structure: the
        // first shown one (or the first at all) is the primary one, so the
        // view always has scene settings and the legend a structure.
        if (!result.primary) {
            // Null entries are passed over in the search. Taking front() as the last resort is
            // valid because an empty list has already returned above.
            const auto shown = std::find_if(result.structures.begin(), result.structures.end(),
                                            [](const std::shared_ptr<TQStructure> &s) { return s && s->visible(); });
            result.primary = shown != result.structures.end() ? *shown : result.structures.front();
        }
        result.winState = importer->winState() ? importer->winState() : TQWindowState::create();
        return result;
    };
    try {
        // Two layers of optional: an empty outer one means that the guard stopped the attempt for
        // lack of memory, an empty inner one that the document could not be read. In the second
        // case the reason is already in the outcome and must not be overwritten.
        if (std::optional<std::optional<ImportResult>> imported = TQMemoryGuard::attempt(readDocument))
            return std::move(*imported);
        outcome.failure = TQReadOnlyFile::Failure::NoMemory;
    } catch (const std::exception &exception) {
        // An exception is logged and turned into an ordinary failure here, so the caller sees an
        // empty result and the user gets the general alert.
        TQLog::processLog(QStringLiteral("TQViewerController cannot read %1: %2")
                              .arg(url.fileName(), QString::fromLocal8Bit(exception.what())));
        outcome.failure = TQReadOnlyFile::Failure::Unreadable;
    }
    return std::nullopt;
}

// Wraps the read in the progress display and reports a failure to the user. An object without a
// file URL gives an empty result with no alert.
std::optional<TQViewerController::ImportResult>
TQViewerController::importLibraryObject(const TQLibraryObjectRef &object) const
{
    const QUrl url = object->fileURL();
    if (url.isEmpty())
        return std::nullopt;
    // Taken before the read, so that alertForUnreadDocument can tell whether the importer put up
    // an alert of its own in the meantime.
    const std::uint64_t alertsBefore = TQAlerts::alertCount();
    ImportOutcome outcome;
    std::optional<ImportResult> result;
    // A large document takes seconds: the window goes on drawing meanwhile,
    // and says what it is doing.
    TQWorkWithProgress::runWork_label_parent([&] { result = readDocumentAtURL(url, outcome); },
                                             QStringLiteral("Opening \u201C%1\u201D\u2026").arg(object->title()),
                                             m_view ? m_view->window() : nullptr);
    // The work lambda writes result and outcome by reference, so both may be looked at only once
    // the work call has returned.
    if (!result)
        alertForUnreadDocument(object, outcome, alertsBefore);
    return result;
}

// Lack of memory and excessive size are always reported, since they have messages of their own.
// The other reasons share one general message, which is held back if the alert count has moved
// since alertsBefore.
void TQViewerController::alertForUnreadDocument(const TQLibraryObjectRef &object, const ImportOutcome &outcome,
                                                std::uint64_t alertsBefore)
{
    const QString fileName = QFileInfo(object->fileURL().toLocalFile()).fileName();
    switch (outcome.failure) {
    case TQReadOnlyFile::Failure::NoMemory:
        TQAlerts::showAlertWithMessageText_infoText(
            QStringLiteral("Not enough memory to open \u201C%1\u201D").arg(object->title()),
            QStringLiteral("Reading \u201C%1\u201D needs more memory than is free. The document was not opened; "
                           "quit other programs or choose a smaller document.")
                .arg(fileName));
        return;
    case TQReadOnlyFile::Failure::TooLarge:
        TQAlerts::showAlertWithMessageText_infoText(
            QStringLiteral("Unable to open \u201C%1\u201D").arg(object->title()),
            QStringLiteral("The file \u201C%1\u201D is too large to be a structure document: it holds %2, more than "
                           "the %3 this program reads.")
                .arg(fileName, viewerFileSizeText(QFileInfo(object->fileURL().toLocalFile()).size()),
                     viewerFileSizeText(TQReadOnlyFile::largestReadableSize())));
        return;
    // None lands here as well, because a document without structures fails without the importer
    // naming a reason.
    case TQReadOnlyFile::Failure::None:
    case TQReadOnlyFile::Failure::Unreadable:
        break;
    }
    // The importer may already have said why (a newer format); otherwise
    // the user hears it here, once.
    if (TQAlerts::alertCount() != alertsBefore)
        return;
    TQAlerts::showAlertWithMessageText_infoText(
        QStringLiteral("Unable to open \u201C%1\u201D").arg(object->title()),
        QStringLiteral("The file \u201C%1\u201D cannot be read: it is missing, damaged or not a structure document.")
            .arg(fileName));
}

// Runs while the graph view still holds the old document, so that neither its motion nor its
// measurements carry over to the new one.
void TQViewerController::stopMotionForLoad()
{
    if (m_graphView->isAnimating())
        m_graphView->stopAnimation();
    // The call flips the rotation, so without this test it would start one that was off.
    if (m_graphView->isAutoRotating())
        m_graphView->toggleAutoRotation();
    m_graphView->clearMeasurements();
    if (m_graphView->contents().empty())
        m_graphView->respondToBoundsChanged();
}

// False means that there was no object or that its document could not be read; the document on
// show then stays as it was. True can also mean that a later request took this one's place.
bool TQViewerController::loadLibraryObject(const TQLibraryObjectRef &object)
{
    if (!object)
        return false;
    // The window stays alive during the read, so another load can begin inside this one. If A
    // takes number 1 and B takes 2 meanwhile, A finds 1 against 2 when it comes back and leaves
    // the view to B.
    const std::uint64_t request = ++m_loadRequests;
    const QPointer<TQViewerController> self(this);
    ++m_documentsBeingRead;
    std::optional<ImportResult> result = importLibraryObject(object);
    // The controller may have been destroyed during the read. In that case no member may be
    // touched, not even the counter below.
    if (!self)
        return result.has_value();
    // Lowered before the result is tested, so that a failed or superseded load also gives its
    // count back.
    --m_documentsBeingRead;
    if (!result)
        return false;
    // A later request, made while this file was read, is the one shown.
    if (request != m_loadRequests)
        return true;
    stopMotionForLoad();
    // Set before the title, strips and recents are brought up to date further down, so that they
    // find the new object as the current one.
    m_curLibraryObject = object;
    m_structures = result->structures;
    const std::shared_ptr<TQStructure> primary = result->primary;
    primary->setIsPrimarySelection(true);
    updateInspectorForStructure(primary);
    // Done before the structures reach the graph view, so that it receives plot specs which
    // already carry the user's stereo and perspective settings.
    applyStereoPreferences();

    m_graphView->clearHiliteColor();
    // The contents go in before applyWindowState, which rescales what the graph view holds, and
    // before the legend, which is built against this view.
    m_graphView->setContents(m_structures);
    m_graphView->setPlotSpecs(primary->plotSpecs());
    m_graphView->postScaleChangedNotification();
    applyWindowState(*result, primary);
    applyLegendState(*result, primary);

    // Passing this as the context makes Qt drop the call if the controller is gone by then. The
    // callback works on whatever the graph view holds at that moment, which may be a later
    // document.
    QTimer::singleShot(kViewerDeferredStartMilliseconds, this, [this] { startPresentationAnimationOrRotation(); });

    if (m_host)
        m_host->resetViewerTitle();
    if (const std::shared_ptr<TQLibraryController> library = libraryController())
        library->updateRecentsForLibraryObject(object);
    updateFileStripForLibraryObject(object);
    updateViewStripForLibraryObject();
    // Comes after applyWindowState, because the scale recorded as the initial one should be that
    // of the fitted picture.
    updateScaleForStructureLoaded();
    if (m_host)
        m_host->resizeInfoPane();
    return true;
}

// The preferences win over what the document stored: these five settings are overwritten in the
// plot specs of every structure that has them, not just in the primary one's.
void TQViewerController::applyStereoPreferences()
{
    const double standout = TQPreferencesController::stereoStandout();
    const bool greyscale = TQPreferencesController::useRedBlueStereoGreyscale();
    const bool stereo = TQPreferencesController::useRedBlueStereo();
    const bool perspective = TQPreferencesController::usePerspective();
    for (const std::shared_ptr<TQStructure> &structure : m_structures) {
        const std::shared_ptr<TQPlotSpecs> plotSpecs = structure ? structure->plotSpecs() : nullptr;
        if (!plotSpecs)
            continue;
        // The mode is the same for all structures; whether stereo is used at all is decided by the
        // next call.
        plotSpecs->setStereoMode(1);
        plotSpecs->setUseStereo(stereo);
        plotSpecs->setUseRedBlueGreyscale(greyscale);
        plotSpecs->setStereoStandout(standout);
        plotSpecs->setUsePerspective(perspective);
    }
}

void TQViewerController::applyWindowState(const ImportResult &result, const std::shared_ptr<TQStructure> &)
{
    const TQWindowState &state = *result.winState;
    // Auto-rotation follows the controller's own setting, while the other animation settings come
    // from the document.
    m_graphView->setAnimationAutoRotate(m_useAutoRotation);
    m_graphView->setAnimationSyncScale(state.animationSyncScale());
    m_graphView->setAnimationSyncRotation(state.animationSyncRotation());
    m_graphView->setAnimationLoopBackAndForth(state.animationLoopBackAndForth());
    m_graphView->setAnimationTimePerStructure(state.animationTimePerStructure());

    // A stored size with a zero side gives no base for a ratio, so the picture is fitted afresh.
    // Otherwise it is rescaled from the stored size to the present size of the view.
    const QSizeF stored = state.graphSize();
    if (stored.width() == 0.0 || stored.height() == 0.0)
        autoScale();
    else
        m_graphView->rescaleStructuresForGraphSizeChangedFrom_to(stored, QSizeF(m_graphView->size()));

    if (isPresentationRunning() && m_host && !m_structures.empty()) {
        // All frames have to fit into the time a presentation gives one file. With 10 per file and
        // 20 structures the slot is 0.5, so a stored time of 2 is cut to 0.5, while a stored 0.3
        // is kept. This must follow the setter above, which would undo it.
        const double slot = m_host->animationTimePerFile() / double(m_structures.size());
        if (m_graphView->animationTimePerStructure() > slot)
            m_graphView->setAnimationTimePerStructure(slot);
    }
}

void TQViewerController::applyLegendState(const ImportResult &result, const std::shared_ptr<TQStructure> &primary)
{
    if (!m_legend)
        return;
    const TQWindowState &state = *result.winState;
    m_legend->setDockChoice(kViewerLegendDock);
    m_legend->setFillBackground(state.showLegendBackground());
    m_legend->setShowFrame(state.showLegendFrame());
    // The legend is flipped and not set, so it is touched only when its state differs from the
    // stored one.
    if (m_legend->isVisible() != state.showLegend())
        m_legend->toggleVisibility();
    rebuildLegendForStructure(primary);
    m_legend->redraw();
}

// Runs after each load, not only in a presentation. Frames are played when there are at least two
// structures and exactly one is visible. With five structures of which three are visible, they are
// meant to be seen together, so only the rotation is brought in line with m_useAutoRotation.
void TQViewerController::startPresentationAnimationOrRotation()
{
    const auto &contents = m_graphView->contents();
    const auto shown = std::count_if(contents.begin(), contents.end(),
                                     [](const std::shared_ptr<TQStructure> &s) { return s && s->visible(); });
    if (contents.size() >= 2 && shown == 1)
        m_graphView->startAnimation();
    else if (m_graphView->isAutoRotating() != m_useAutoRotation)
        m_graphView->toggleAutoRotation();
    m_graphView->update();
    m_fileStrip->update();
}

void TQViewerController::updateScaleForStructureLoaded()
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = m_graphView->plotSpecs();
    // Without plot specs the initial scale is recorded as 0.
    m_graphView->setInitialScale(plotSpecs ? plotSpecs->scale() : 0.0);
}

void TQViewerController::updateInspectorForStructure(const std::shared_ptr<TQStructure> &structure)
{
    if (!structure)
        return;
    QColor background;
    QColor text;
    // Fills both colours, and either may come back invalid. An invalid background leaves the
    // host's colour alone; an invalid text colour passes no colour to the notes and makes the
    // overview black.
    inspectorBackgroundColor_andTextColor_forStructure(background, text, structure.get());
    if (m_host && background.isValid())
        m_host->setInspectorBackgroundColor(background);
    const std::optional<QColor> textColor = text.isValid() ? std::optional<QColor>(text) : std::nullopt;
    if (m_host)
        m_host->setNotesString(processNotesForStructure_withColor(*structure, textColor));
    // Must come before infoOverview is read below, since it renews that text in the given colour.
    structure->updateInfoOverviewWithColor(textColor.value_or(QColor(Qt::black)));
    if (m_host)
        m_host->setInfoString(structure->infoOverview().value_or(TQAttributedString()));
}

// ---- Legend ----------------------------------------------------------------------------------

void TQViewerController::rebuildLegendForStructure(const std::shared_ptr<TQStructure> &structure)
{
    if (!m_legend)
        return;
    // Loading clears the highlight colour, so the first rebuild after a load works it out for the
    // new contents. Later rebuilds, such as those on a frame change, keep it.
    if (!m_graphView->currentHiliteColor())
        m_graphView->calculateHiliteColor();
    m_legend->rebuildForStructure_withAtomRows_inGroups_graphicsEngine(
        structure, atomRowsForStructure_groupByElement(structure.get(), true), true, m_graphView->stylePreviews());
    m_legend->redraw();
}

// Sorts the atoms by element and, if asked, gathers each run of one symbol under a heading row.
// Listed as C1, O1, C2, with C sorting before O, they give a C row holding C1 and C2 and an O row
// holding O1. A null structure or list gives no rows.
std::vector<TQViewerAtomRowPlan> TQViewerController::atomRowsForStructure_groupByElement(const TQStructure *structure,
                                                                                         bool groupByElement)
{
    std::vector<TQViewerAtomRowPlan> rows;
    if (!structure)
        return rows;
    const TQAtomDescriptorArrayRef listed = structure->atomsOrSites();
    if (!listed)
        return rows;
    // A copy is sorted, so the structure's own list keeps its order.
    std::vector<std::shared_ptr<TQAtomDescriptor>> descriptors(listed->begin(), listed->end());
    // Nulls have to go before the sort, because the comparison and the loop both dereference every
    // entry.
    std::erase(descriptors, nullptr);
    // The stable sort keeps atoms of one element in their listed order. Grouping depends on the
    // sort, since each atom is compared only with the latest heading.
    std::stable_sort(descriptors.begin(), descriptors.end(),
                     [](const std::shared_ptr<TQAtomDescriptor> &a, const std::shared_ptr<TQAtomDescriptor> &b) {
                         return a->compareByPrincipalElementSymbol(b.get()) < 0;
                     });
    QString runningSymbol;
    for (const std::shared_ptr<TQAtomDescriptor> &descriptor : descriptors) {
        TQViewerAtomRowPlan row{descriptor, {}, {}};
        if (!groupByElement) {
            rows.push_back(std::move(row));
            continue;
        }
        const QString symbol = descriptor->principalElementSymbol();
        // The test for empty rows matters when the first symbol is itself empty: it would equal
        // the initial runningSymbol, and back() would be called on an empty vector.
        if (!rows.empty() && symbol == runningSymbol) {
            rows.back().children.push_back(std::move(row));
            continue;
        }
        // A heading row has no descriptor, only the symbol and its children, so users of the plan
        // must expect a null descriptor.
        rows.push_back(TQViewerAtomRowPlan{nullptr, symbol, {std::move(row)}});
        runningSymbol = symbol;
    }
    return rows;
}

// ---- Frame changes ------------------------------------------------------------------------------

void TQViewerController::respondToGraphViewAnimationFrameChanged(const TQNotification &notification)
{
    // Frame changes of other graph views arrive here too and are passed over.
    if (notification.object != static_cast<const void *>(m_graphView.data()))
        return;
    const auto *shown = static_cast<const TQStructure *>(
        notification.userInfo.value(QStringLiteral("structure")).value<const void *>());
    if (!shown)
        return;
    const auto &contents = m_graphView->contents();
    // The pointer from the notification is only compared, not followed, until it turns up among
    // the present contents. A late notice about a structure that has since been replaced therefore
    // ends here.
    const auto found = std::find_if(contents.begin(), contents.end(),
                                    [shown](const std::shared_ptr<TQStructure> &s) { return s.get() == shown; });
    if (found == contents.end())
        return;
    // Holds a share of the structure for the updates below.
    const std::shared_ptr<TQStructure> structure = *found;
    structure->setIsPrimarySelection(true);
    rebuildLegendForStructure(structure);
    updateScaleForStructureLoaded();
    updateInspectorForStructure(structure);
    if (m_host)
        m_host->resetViewerTitle();
    // The strip's index is the structure's position in the contents. The iterator is still in use
    // here, so none of the calls above may change the graph view's contents.
    m_viewStrip->setCurIndex(std::int64_t(found - contents.begin()));
    m_viewStrip->update();
}
