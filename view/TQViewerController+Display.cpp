// The display commands of menus, toolbar and context menu, and the
// validation of their menu items.
#include "view/TQViewerController.h"

#include "display/TQPlotSpecs.h"
#include "document/TQWindowState.h"
#include "foundation/MatrixMath.h"
#include "library/TQLibraryController.h"
#include "library/TQPreferencesController.h"
#include "platform/TQUserDefaults.h"
#include "structure/TQModelType.h"
#include "structure/TQStructure.h"
#include "view/TQMainGraphView.h"
#include "view/TQOverlayView.h"
#include "view/TQViewerFloatingView.h"

#include <QAction>
#include <QHash>
#include <QMenu>

namespace {

struct ViewerActionName {
    const char *name;
    TQViewerController::Action action;
};

// Ties the command names carried by menu items to actions. Names are compared whole and with case;
// one that is not listed becomes Action::Other, which performAction ignores.
constexpr ViewerActionName kViewerActionNames[] = {
    {"viewPreviousFile", TQViewerController::Action::ViewPreviousFile},
    {"viewNextFile", TQViewerController::Action::ViewNextFile},
    {"toggleAutoRotation", TQViewerController::Action::ToggleAutoRotation},
    {"toggleAtomLabels", TQViewerController::Action::ToggleAtomLabels},
    {"toggleAxes", TQViewerController::Action::ToggleAxes},
    {"doBallAndStick", TQViewerController::Action::DoBallAndStick},
    {"doSpaceFilling", TQViewerController::Action::DoSpaceFilling},
    {"doPolyhedral", TQViewerController::Action::DoPolyhedral},
    {"doWireFrame", TQViewerController::Action::DoWireFrame},
    {"doStick", TQViewerController::Action::DoStick},
    {"doThermalEllipsoids", TQViewerController::Action::DoThermalEllipsoids},
    {"toggleRedBlueStereo", TQViewerController::Action::ToggleRedBlueStereo},
    {"enableRotationMode", TQViewerController::Action::EnableRotationMode},
    {"enableMeasurementMode", TQViewerController::Action::EnableMeasurementMode},
    {"enablePerspective", TQViewerController::Action::EnablePerspective},
    {"enableOrthographic", TQViewerController::Action::EnableOrthographic},
    {"toggleScaleBar", TQViewerController::Action::ToggleScaleBar},
    {"toggleLegend", TQViewerController::Action::ToggleLegend},
    {"autoScale", TQViewerController::Action::AutoScale},
    {"zoomIn", TQViewerController::Action::ZoomIn},
    {"zoomOut", TQViewerController::Action::ZoomOut},
    {"addViewerFileToFavourites", TQViewerController::Action::AddViewerFileToFavourites},
};

// The model type each model command chooses.
int viewerModelTypeForAction(TQViewerController::Action action)
{
    switch (action) {
    case TQViewerController::Action::DoBallAndStick:
        return kBallAndStickModel;
    case TQViewerController::Action::DoSpaceFilling:
        return kSpaceFillingModel;
    case TQViewerController::Action::DoPolyhedral:
        return kPolyhedralModel;
    case TQViewerController::Action::DoWireFrame:
        return kWireFrameModel;
    case TQViewerController::Action::DoStick:
        return kStickModel;
    case TQViewerController::Action::DoThermalEllipsoids:
        return kThermalEllipsoidModel;
    default:
        return 0;
    }
}

// A model type may be chosen for the current structure: every one of the
// six when there is one, thermal ellipsoids only when it carries them.
bool viewerCanChooseModelType(const TQStructure *structure, int modelType)
{
    // The range test counts on ball and stick having the lowest number of the six types and
    // thermal ellipsoids the highest, so a type outside them is refused. The tag of the segmented
    // button comes here as it is, hence the test.
    if (!structure || modelType < kBallAndStickModel || modelType > kThermalEllipsoidModel)
        return false;
    return modelType != kThermalEllipsoidModel || structure->hasEllipsoids();
}

} // namespace

TQViewerController::Action TQViewerController::actionForName(const QString &name)
{
    for (const ViewerActionName &entry : kViewerActionNames) {
        if (name == QLatin1String(entry.name))
            return entry.action;
    }
    return Action::Other;
}

QString TQViewerController::actionNameOfItem(const QAction *item)
{
    if (!item)
        return QString();
    // A command property wins over the object name even when it holds an empty string, because
    // only an unset property is invalid. A null item gives an empty name, which actionForName
    // turns into Other.
    const QVariant command = item->property("command");
    return command.isValid() ? command.toString() : item->objectName();
}

// ---- Fit and zoom --------------------------------------------------------------------------

void TQViewerController::autoScale()
{
    if (!visible())
        return;
    m_graphView->resetScaleToFitContent();
    redrawGraphView();
}

void TQViewerController::zoomIn()
{
    if (visible())
        m_graphView->zoomIn();
}

void TQViewerController::zoomOut()
{
    if (visible())
        m_graphView->zoomOut();
}

// ---- Labels, axes, legend, scale bar ------------------------------------------------------------

void TQViewerController::toggleAtomLabels()
{
    const std::shared_ptr<TQStructure> current = curStructure();
    if (!visible() || !current)
        return;
    // The current structure decides for all: if its labels are on and another's are off, both end
    // up off. Flipping each by itself would leave a mixed set mixed.
    const bool show = !current->areAtomLabelsVisible();
    for (const std::shared_ptr<TQStructure> &structure : visibleStructures())
        structure->showAtomLabels(show);
    redrawGraphView();
}

void TQViewerController::toggleAxes()
{
    const std::shared_ptr<TQStructure> current = curStructure();
    if (!current)
        return;
    // Unlike the labels, the axes are switched for the current structure alone.
    current->setAxesVisible(!current->axesVisible());
    redrawGraphView();
}

void TQViewerController::toggleLegend()
{
    showLegend(!isLegendVisible());
}

void TQViewerController::toggleScaleBar()
{
    showScaleBar(!isScaleBarVisible());
}

bool TQViewerController::isLegendVisible() const
{
    // The floating view's own visibility is the state, with no flag beside it, and a missing view
    // counts as hidden. isVisible is also false while the window around it is hidden.
    return m_legend && m_legend->isVisible();
}

bool TQViewerController::isScaleBarVisible() const
{
    return m_scaleBar && m_scaleBar->isVisible();
}

namespace {

void viewerShowFloatingView(TQViewerFloatingView *view, bool show, const QString &defaultsKey)
{
    // Asking for the state the view already has changes nothing: it is neither moved nor redrawn,
    // and the setting is not written.
    if (!view || view->isVisible() == show)
        return;
    if (show) {
        view->show();
        // Placed anew on each showing, and drawn only after that, so the drawing follows the final
        // position.
        view->reposition();
        view->redraw();
    } else {
        view->hide();
    }
    // Reached only on a real change. Legend and scale bar pass different keys, so the two settings
    // stay apart.
    TQUserDefaults::standardUserDefaults().setBool(show, defaultsKey);
}

} // namespace

void TQViewerController::showLegend(bool show)
{
    viewerShowFloatingView(m_legend, show, TQWindowState::showLegendKey);
}

void TQViewerController::showScaleBar(bool show)
{
    viewerShowFloatingView(m_scaleBar, show, showScaleBarInViewerKey);
}

// ---- Auto-rotation and favourites ---------------------------------------------------------------

void TQViewerController::toggleAutoRotation(QObject *sender)
{
    if (!visible())
        return;
    // The flag is what is wanted and the graph view's rotation what is happening;
    // autoRotationChanged brings the second in line with the first.
    setUseAutoRotation(!m_useAutoRotation);
    autoRotationChanged(sender);
}

void TQViewerController::autoRotationChanged(QObject *)
{
    // The rotation is changed by a toggle, so the states are compared first; a toggle with both
    // already on would stop the spin. They can drift apart because the view may toggle itself, as
    // TQStructureWindowGraphView does on a mouse release.
    if (m_graphView->isAutoRotating() != m_useAutoRotation)
        m_graphView->toggleAutoRotation();
}

void TQViewerController::addViewerFileToFavourites()
{
    if (!visible() || !m_curLibraryObject)
        return;
    // Without a library controller the command does nothing.
    if (const std::shared_ptr<TQLibraryController> library = libraryController())
        library->addFavouriteURLs({m_curLibraryObject->fileURL()});
}

// ---- Model types ------------------------------------------------------------------------------

void TQViewerController::doBallAndStick()
{
    doModelType(kBallAndStickModel);
}

void TQViewerController::doSpaceFilling()
{
    doModelType(kSpaceFillingModel);
}

void TQViewerController::doPolyhedral()
{
    doModelType(kPolyhedralModel);
}

void TQViewerController::doWireFrame()
{
    doModelType(kWireFrameModel);
}

void TQViewerController::doStick()
{
    doModelType(kStickModel);
}

void TQViewerController::doThermalEllipsoids()
{
    const std::shared_ptr<TQStructure> current = curStructure();
    // The same condition as in viewerCanChooseModelType, repeated because performAction calls this
    // without validating the item first.
    if (current && current->hasEllipsoids())
        doModelType(kThermalEllipsoidModel);
}

void TQViewerController::modelTypeChangedBySegmentedButton(int tag)
{
    // The control offers what the menu offers: no model without a current
    // structure, no ellipsoids for a structure that has none.
    if (viewerCanChooseModelType(curStructure().get(), tag))
        doModelType(tag);
}

void TQViewerController::doModelType(int modelType)
{
    // While the animation runs, the whole contents of the view get the type, because frames off
    // screen now are shown later and would otherwise appear in their old model. At rest only the
    // visible structures change. Null entries are passed over.
    const std::vector<std::shared_ptr<TQStructure>> targets =
        isAnimationRunning() ? m_graphView->contents() : visibleStructures();
    for (const std::shared_ptr<TQStructure> &structure : targets) {
        if (structure)
            structure->setModelType(modelType);
    }
    redrawGraphView();
}

// ---- Rotation and measurement modes -----------------------------------------------------------------

void TQViewerController::enableRotationMode()
{
    // Leaving measurement mode also removes the measurements and redraws; enableMeasurementMode
    // only sets the mode.
    m_graphView->setMeasurementMode(false);
    measurementModeChanged();
}

void TQViewerController::enableMeasurementMode()
{
    m_graphView->setMeasurementMode(true);
}

void TQViewerController::measurementModeChanged()
{
    m_graphView->clearMeasurements();
    redrawGraphView();
}

// ---- Stereo and perspective -------------------------------------------------------------------------

void TQViewerController::toggleRedBlueStereo()
{
    // The preference is stored first because useRedBlueStereoChanged reads it back. That method
    // can therefore also be called alone, once the preference has been changed elsewhere.
    TQPreferencesController::setUseRedBlueStereo(!TQPreferencesController::useRedBlueStereo());
    useRedBlueStereoChanged();
}

void TQViewerController::useRedBlueStereoChanged()
{
    const bool stereo = TQPreferencesController::useRedBlueStereo();
    applyToStructuresOfGraphView([stereo](TQStructure &structure) {
        if (const std::shared_ptr<TQPlotSpecs> plotSpecs = structure.plotSpecs()) {
            plotSpecs->setUseStereo(stereo);
            plotSpecs->setStereoMode(1);
        }
    });
    redrawGraphView();
}

void TQViewerController::useRedBlueStereoGreyscaleChanged()
{
    const bool greyscale = TQPreferencesController::useRedBlueStereoGreyscale();
    // The setting goes to each structure in m_structures that has plot specs, whether it is on
    // screen or not, and then to the graph view's own plot specs.
    for (const std::shared_ptr<TQStructure> &structure : m_structures) {
        if (const std::shared_ptr<TQPlotSpecs> plotSpecs = structure ? structure->plotSpecs() : nullptr)
            plotSpecs->setUseRedBlueGreyscale(greyscale);
    }
    if (const std::shared_ptr<TQPlotSpecs> plotSpecs = m_graphView->plotSpecs())
        plotSpecs->setUseRedBlueGreyscale(greyscale);
    // Greyscale matters only in the stereo picture, so with stereo off the value is stored without
    // a redraw.
    if (TQPreferencesController::useRedBlueStereo())
        redrawGraphView();
}

void TQViewerController::stereoStandoutChanged()
{
    const double standout = TQPreferencesController::stereoStandout();
    // Takes the same course as the greyscale setting: structures, the view's plot specs, then a
    // redraw only with stereo on.
    for (const std::shared_ptr<TQStructure> &structure : m_structures) {
        if (const std::shared_ptr<TQPlotSpecs> plotSpecs = structure ? structure->plotSpecs() : nullptr)
            plotSpecs->setStereoStandout(standout);
    }
    if (const std::shared_ptr<TQPlotSpecs> plotSpecs = m_graphView->plotSpecs())
        plotSpecs->setStereoStandout(standout);
    if (TQPreferencesController::useRedBlueStereo())
        redrawGraphView();
}

void TQViewerController::enablePerspective()
{
    // Choosing the projection already in use does nothing, which spares a redraw;
    // setUsePerspective itself makes no such test.
    if (!TQPreferencesController::usePerspective())
        setUsePerspective(true);
}

void TQViewerController::enableOrthographic()
{
    if (TQPreferencesController::usePerspective())
        setUsePerspective(false);
}

void TQViewerController::setUsePerspective(bool use)
{
    // Preference and plot specs both hold the value and are changed together, so that the menu's
    // ticks, read from the preference, agree with the picture.
    TQPreferencesController::setUsePerspective(use);
    applyToStructuresOfGraphView([use](TQStructure &structure) {
        if (const std::shared_ptr<TQPlotSpecs> plotSpecs = structure.plotSpecs())
            plotSpecs->setUsePerspective(use);
    });
    redrawGraphView();
}

// ---- View direction ---------------------------------------------------------------------------------

void TQViewerController::setViewDirection_asLatticeVector_vertDirection_asLatticeVector_constrainVertDirection(
    VectorRec direction, bool asLatticeVector, VectorRec vertical, bool verticalAsLatticeVector, bool constrain)
{
    const std::shared_ptr<TQStructure> current = curStructure();
    if (!current)
        return;
    const MatrixRec before = current->oriMat();
    // Each vector has its own flag, and one not given as a lattice vector goes through the metric
    // tensor first. A molecule's vectors are used as given, whatever the flags say.
    if (!current->isMolecule()) {
        const MatrixRec metric = current->directMetricTensor();
        if (!asLatticeVector)
            direction = matrixTimesVector(metric, direction);
        if (!verticalAsLatticeVector)
            vertical = matrixTimesVector(metric, vertical);
    }
    // The vertical direction has an influence only with the constraint.
    if (constrain)
        current->setViewDirectionWithLatticeVector_vertical(direction, vertical);
    else
        current->setViewDirectionWithLatticeVector(direction);
    MatrixRec inverse;
    // With a single structure there is nothing else to turn. An old orientation that has no
    // inverse leaves the others as they are, while the current structure keeps its new direction.
    if (m_graphView->contents().size() > 1 && matrixInverse(before, &inverse)) {
        // The new orientation times the inverse of the old one is the turn the current structure
        // has just made. Applied from the left, it gives the others the same turn: after one of
        // 30° they turn by 30° as well, and a structure whose matrix equalled the old one gets
        // exactly the new one. The order of the factors matters, since rotations do not commute in
        // general.
        const MatrixRec turn = matrixMultiply(current->oriMat(), inverse);
        const std::vector<std::shared_ptr<TQStructure>> others =
            isAnimationRunning() ? m_graphView->contents() : visibleStructures();
        for (const std::shared_ptr<TQStructure> &structure : others) {
            // The current structure already has its new orientation and must not be turned a
            // second time.
            if (!structure || structure == current)
                continue;
            structure->applyOrientationMatrix_updateViewDn(matrixMultiply(turn, structure->oriMat()), true);
            structure->replotAndUpdatePreview();
        }
    }
    redrawGraphView();
}

// ---- Menu validation ---------------------------------------------------------------------------------

bool TQViewerController::validateMenuItem(QAction *item) const
{
    // The item's text, tick and enabling are changed below, so it must not be null, although the
    // name lookup itself would accept that.
    const Action action = actionForName(actionNameOfItem(item));
    const std::shared_ptr<TQStructure> current = curStructure();
    // Titles name what a click would do, so the on state picks the Hide, Stop or Disable wording.
    const auto setTitle = [item](bool on, const char *whenOn, const char *whenOff) {
        item->setText(QString::fromLatin1(on ? whenOn : whenOff));
    };
    const auto setState = [item](bool on) {
        item->setCheckable(true);
        item->setChecked(on);
    };
    // Stays true for actions without a case of their own, such as the zooms and AutoScale, and for
    // Other; those items come out enabled.
    bool enabled = true;
    switch (action) {
    case Action::ViewPreviousFile:
    case Action::ViewNextFile:
        enabled = visible();
        break;
    case Action::ToggleAutoRotation:
        setTitle(m_useAutoRotation, "Stop Auto Rotation", "Start Auto Rotation");
        break;
    case Action::ToggleAtomLabels:
        enabled = current != nullptr;
        setTitle(current && current->areAtomLabelsVisible(), "Hide Atom Labels", "Show Atom Labels");
        break;
    case Action::ToggleAxes:
        enabled = current != nullptr;
        setTitle(current && current->axesVisible(), "Hide Axes", "Show Axes");
        break;
    case Action::DoBallAndStick:
    case Action::DoSpaceFilling:
    case Action::DoPolyhedral:
    case Action::DoWireFrame:
    case Action::DoStick:
    case Action::DoThermalEllipsoids: {
        const int modelType = viewerModelTypeForAction(action);
        // Greyed by the same test that the segmented button goes through, and ticked when the
        // current structure has this model type. Without a current structure the item is neither
        // enabled nor ticked.
        enabled = viewerCanChooseModelType(current.get(), modelType);
        setState(current && current->modelType() == modelType);
        break;
    }
    case Action::ToggleRedBlueStereo:
        setTitle(TQPreferencesController::useRedBlueStereo(), "Disable Red/Blue Stereo", "Enable Red/Blue Stereo");
        break;
    case Action::EnableRotationMode:
        setState(!m_graphView->measurementMode());
        break;
    case Action::EnableMeasurementMode:
        setState(m_graphView->measurementMode());
        break;
    case Action::EnablePerspective:
        // Perspective and orthographic read one preference from opposite sides, so just one of the
        // two is ticked.
        setState(TQPreferencesController::usePerspective());
        break;
    case Action::EnableOrthographic:
        setState(!TQPreferencesController::usePerspective());
        break;
    case Action::ToggleScaleBar:
        enabled = current != nullptr;
        setTitle(isScaleBarVisible(), "Hide Scale Bar", "Show Scale Bar");
        break;
    case Action::ToggleLegend:
        enabled = current != nullptr;
        setTitle(isLegendVisible(), "Hide Legend", "Show Legend");
        break;
    default:
        break;
    }
    item->setEnabled(enabled);
    return enabled;
}

void TQViewerController::performAction(QAction *item)
{
    // The item is not validated again here, so a command has to test its own conditions, as
    // doThermalEllipsoids does. The file steps and auto-rotation are given the item as sender.
    switch (actionForName(actionNameOfItem(item))) {
    case Action::ViewPreviousFile: viewPreviousFile(item); break;
    case Action::ViewNextFile: viewNextFile(item); break;
    case Action::ToggleAutoRotation: toggleAutoRotation(item); break;
    case Action::ToggleAtomLabels: toggleAtomLabels(); break;
    case Action::ToggleAxes: toggleAxes(); break;
    case Action::DoBallAndStick: doBallAndStick(); break;
    case Action::DoSpaceFilling: doSpaceFilling(); break;
    case Action::DoPolyhedral: doPolyhedral(); break;
    case Action::DoWireFrame: doWireFrame(); break;
    case Action::DoStick: doStick(); break;
    case Action::DoThermalEllipsoids: doThermalEllipsoids(); break;
    case Action::ToggleRedBlueStereo: toggleRedBlueStereo(); break;
    case Action::EnableRotationMode: enableRotationMode(); break;
    case Action::EnableMeasurementMode: enableMeasurementMode(); break;
    case Action::EnablePerspective: enablePerspective(); break;
    case Action::EnableOrthographic: enableOrthographic(); break;
    case Action::ToggleScaleBar: toggleScaleBar(); break;
    case Action::ToggleLegend: toggleLegend(); break;
    case Action::AutoScale: autoScale(); break;
    case Action::ZoomIn: zoomIn(); break;
    case Action::ZoomOut: zoomOut(); break;
    case Action::AddViewerFileToFavourites: addViewerFileToFavourites(); break;
    case Action::Other: break;
    }
}

// ---- Context menu -------------------------------------------------------------------------------------

namespace {

void viewerValidateMenu(const TQViewerController &viewer, const QMenu *menu)
{
    // Submenus are walked to any depth, and an item that opens one is not validated itself. Items
    // with an unknown command are left out, since validateMenuItem would enable them whatever
    // state they had been given elsewhere.
    for (QAction *item : menu->actions()) {
        if (item->menu())
            viewerValidateMenu(viewer, item->menu());
        else if (!item->isSeparator() && TQViewerController::actionForName(TQViewerController::actionNameOfItem(item)) !=
                                             TQViewerController::Action::Other)
            viewer.validateMenuItem(item);
    }
}

} // namespace

void TQViewerController::showContextualMenuAtPoint(QPoint globalPosition)
{
    if (!m_contextualMenu || m_contextualMenu->isEmpty() || !visible())
        return;
    // Refreshed just before opening, because titles and ticks would otherwise show the state of an
    // earlier validation. popup returns at once, without waiting for a choice.
    viewerValidateMenu(*this, m_contextualMenu);
    m_contextualMenu->popup(globalPosition);
}
