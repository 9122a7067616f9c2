#pragma once

#include "library/TQLibraryObject.h"
#include "platform/TQNotificationCenter.h"
#include "view/TQImageStripDelegate.h"
#include "view/TQImageStripView.h"
#include "view/TQMainGraphView.h"
#include "view/TQOverlayView.h"
#include "view/TQViewerAtomRowPlan.h"

#include <QColor>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QWidget;
class TQFileImporter;
class TQLibraryController;
class TQStructure;
class TQViewerBrowser;
class TQViewerFloatingView;
class TQViewerHost;
class TQViewerLegend;
class QTimer;

// The controller of the viewer pane: the 3-D view of one structure file with
// its legend, scale bar, the file strip and view strip and two navigation
// buttons. It turns a library object into structures shown with the
// document's stored window state, steps between the structures of a document
// and the files of the browser's list, runs presentations, answers the
// display commands and validates their menu items.
//
// The pane is a widget of its own (`view()`): the 3-D view fills it and the
// strips and buttons float over it. The main window (`TQViewerHost`), the
// browser (`TQViewerBrowser`), the legend and the scale bar are reached
// through small interfaces; each step that needs one is skipped without it.
//
// Split by concern:
//   TQViewerController.cpp            pane, outlets, visibility, queries, inspector helpers
//   TQViewerController+Loading.cpp    the load road, legend rows, frame changes
//   TQViewerController+Stepping.cpp   strips, stepping, presentation
//   TQViewerController+Input.cpp      pointer, double-click and keys
//   TQViewerController+Display.cpp    display actions and menu validation
class TQViewerController : public QObject, public TQImageStripDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool useAutoRotation READ useAutoRotation WRITE setUseAutoRotation NOTIFY useAutoRotationChanged)

public:
    // Settings keys.
    static const QString showScaleBarInViewerKey; // "ShowScaleBarInViewer"

    // The 3-D view the pane is made with.
    enum class GraphViewKind { Main, StructureWindow };

    explicit TQViewerController(GraphViewKind kind = GraphViewKind::Main, QObject *parent = nullptr);
    ~TQViewerController() override;

    // The pane: the 3-D view, strips and buttons. It is owned by its parent
    // widget once placed in one, else by the controller.
    QWidget *view() const { return m_view; }
    void viewDidLoad();
    void viewDidLayout();

    // ---- Outlets and fields ----------------------------------------------------------

    TQMainGraphView *graphView() const { return m_graphView; }
    TQImageStripView *fileStrip() const { return m_fileStrip; }
    TQImageStripView *viewStrip() const { return m_viewStrip; }
    QPushButton *leftButton() const { return m_leftButton; }
    QPushButton *rightButton() const { return m_rightButton; }
    QMenu *contextualMenu() const { return m_contextualMenu; }
    TQViewerHost *windowController() const { return m_host; }
    void setWindowController(TQViewerHost *host) { m_host = host; }
    TQViewerBrowser *browserController() const { return m_browser; }
    void setBrowserController(TQViewerBrowser *browser) { m_browser = browser; }
    TQViewerLegend *legendView() const { return m_legend; }
    void setLegendView(TQViewerLegend *legend) { m_legend = legend; }
    TQViewerFloatingView *scaleBarView() const { return m_scaleBar; }
    void setScaleBarView(TQViewerFloatingView *scaleBar) { m_scaleBar = scaleBar; }
    std::shared_ptr<TQLibraryController> libraryController() const { return m_libraryController.lock(); }
    void setLibraryController(const std::shared_ptr<TQLibraryController> &controller)
    {
        m_libraryController = controller;
    }

    const std::vector<std::shared_ptr<TQStructure>> &structures() const { return m_structures; }
    TQLibraryObjectRef curLibraryObject() const { return m_curLibraryObject; }
    void setCurLibraryObject(const TQLibraryObjectRef &object) { m_curLibraryObject = object; }
    bool useAutoRotation() const { return m_useAutoRotation; }
    void setUseAutoRotation(bool use);

    // ---- Queries -----------------------------------------------------------------------

    bool visible() const;
    std::shared_ptr<TQStructure> curStructure() const;
    std::shared_ptr<TQStructure> curCrystal() const;
    std::shared_ptr<TQStructure> curMolecule() const;
    std::vector<std::shared_ptr<TQStructure>> visibleStructures() const;

    // ---- Loading (TQViewerController+Loading.cpp) ----------------------------------------

    // Shows the object's file. A file that cannot be opened (missing,
    // damaged, too large, or more than the free memory holds) shows an alert
    // saying why and leaves the viewer as it was. The document is read on a
    // thread of its own while the window goes on drawing, with a busy
    // indicator when that takes a while; the call returns once it is shown.
    // Of loads asked for while one is read, the last one asked for is shown.
    // False when the file could not be read.
    bool loadLibraryObject(const TQLibraryObjectRef &object);
    void startPresentationAnimationOrRotation();
    void updateScaleForStructureLoaded();
    void updateInspectorForStructure(const std::shared_ptr<TQStructure> &structure);
    static void inspectorBackgroundColor_andTextColor_forStructure(QColor &backgroundColor, QColor &textColor,
                                                                   const TQStructure *structure);
    static TQAttributedString processNotesForStructure_withColor(const TQStructure &structure,
                                                                 const std::optional<QColor> &color);
    static TQAttributedString convertAttributedString_forBackgroundColor(const TQAttributedString &text,
                                                                         const QColor &background);
    void rebuildLegendForStructure(const std::shared_ptr<TQStructure> &structure);
    static std::vector<TQViewerAtomRowPlan> atomRowsForStructure_groupByElement(const TQStructure *structure,
                                                                                bool groupByElement);
    void respondToGraphViewAnimationFrameChanged(const TQNotification &notification);
    void respondToWindowSizeChanged();

    // ---- Strips and stepping (TQViewerController+Stepping.cpp) ---------------------------

    void updateFileStripForLibraryObject(const TQLibraryObjectRef &object);
    void updateViewStripForLibraryObject();
    void imageStrip_loadStructureAtIndex(TQImageStripView *strip, std::int64_t index) override;
    // The leaves of the browser's list: the file strip's objects.
    TQLibraryObjectList fileStripObjects() const;
    bool loadPreviousStructureObjectWithAnimation(bool animate);
    bool loadNextStructureObjectWithAnimation(bool animate);
    void loadFirstStructureObjectWithAnimation(bool animate);
    void loadLastStructureObjectWithAnimation(bool animate);
    void viewPreviousFile(QObject *sender);
    void viewNextFile(QObject *sender);
    void viewerNavigationSegmentedControlClicked(int segment);
    void showSearchField();
    void startPresentation();
    // The presentation timer's interval for a time per file: a stored time
    // that is zero, negative or not a number takes the factory 6 s rather
    // than a timer that fires without pause; at most a day.
    static int presentationIntervalMillisecondsForTimePerFile(double seconds);
    void stopPresentation();
    void loadNextFrame();
    bool isPresentationRunning() const;
    bool isAnimationRunning() const;

    // ---- Pointer and keys (TQViewerController+Input.cpp), points in the pane ----------------

    void updateTrackingAreas() {}
    void mouseMovedAt(QPointF panePoint);
    void mouseExited();
    void mouseUpWithClickCount(int clickCount);
    // Whether the key was taken.
    bool keyDown(int key);

    // ---- Display actions (TQViewerController+Display.cpp) ---------------------------------

    void autoScale();
    void zoomIn();
    void zoomOut();
    void toggleAtomLabels();
    void toggleAxes();
    void toggleLegend();
    void toggleScaleBar();
    void toggleAutoRotation(QObject *sender = nullptr);
    void autoRotationChanged(QObject *sender = nullptr);
    void addViewerFileToFavourites();
    void doBallAndStick();
    void doSpaceFilling();
    void doPolyhedral();
    void doWireFrame();
    void doStick();
    void doThermalEllipsoids();
    // The control's selected segment's tag is the model type.
    void modelTypeChangedBySegmentedButton(int tag);
    void enableRotationMode();
    void enableMeasurementMode();
    void measurementModeChanged();
    void toggleRedBlueStereo();
    void useRedBlueStereoChanged();
    void useRedBlueStereoGreyscaleChanged();
    void stereoStandoutChanged();
    void enablePerspective();
    void enableOrthographic();
    void setUsePerspective(bool use);
    void doModelType(int modelType);
    bool isLegendVisible() const;
    bool isScaleBarVisible() const;
    void showLegend(bool show);
    void showScaleBar(bool show);
    void setViewDirection_asLatticeVector_vertDirection_asLatticeVector_constrainVertDirection(
        VectorRec direction, bool asLatticeVector, VectorRec vertical, bool verticalAsLatticeVector, bool constrain);

    // The action names menu items carry (QAction::objectName), as the
    // commands are named.
    enum class Action {
        ViewPreviousFile, ViewNextFile, ToggleAutoRotation, ToggleAtomLabels, ToggleAxes, DoBallAndStick,
        DoSpaceFilling, DoPolyhedral, DoWireFrame, DoStick, DoThermalEllipsoids, ToggleRedBlueStereo,
        EnableRotationMode, EnableMeasurementMode, EnablePerspective, EnableOrthographic, ToggleScaleBar,
        ToggleLegend, AutoScale, ZoomIn, ZoomOut, AddViewerFileToFavourites, Other
    };
    static Action actionForName(const QString &name);
    // The command an item sends: its "command" property (a toolbar item's
    // menu form, a segment), else its name.
    static QString actionNameOfItem(const QAction *item);
    // Enables the item and sets its title or check mark for the state now.
    bool validateMenuItem(QAction *item) const;
    // Runs the command the item names.
    void performAction(QAction *item);
    // The 3-D view's context menu (a right-click, or a click with Control
    // held) at a point of the screen: its items validated, then shown. An
    // empty menu is not shown.
    void showContextualMenuAtPoint(QPoint globalPosition);

signals:
    void useAutoRotationChanged(bool use);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ImportResult;
    struct ImportOutcome;
    // The object's document read on a thread of its own, or none after the
    // alert that says why.
    std::optional<ImportResult> importLibraryObject(const TQLibraryObjectRef &object) const;
    static std::optional<ImportResult> readDocumentAtURL(const QUrl &url, ImportOutcome &outcome);
    static void alertForUnreadDocument(const TQLibraryObjectRef &object, const ImportOutcome &outcome,
                                       std::uint64_t alertsBefore);
    void stopMotionForLoad();
    void applyStereoPreferences();
    void applyWindowState(const ImportResult &result, const std::shared_ptr<TQStructure> &primary);
    void applyLegendState(const ImportResult &result, const std::shared_ptr<TQStructure> &primary);
    void requestPreviewsForFileStrip(const TQLibraryObjectList &objects, const std::vector<std::int64_t> &positions);
    void loadObject_withAnimation_direction(const TQLibraryObjectRef &object, bool animate, double direction);
    bool stepWithArrow(bool next);
    void updateNavigationButtons(QPointF panePoint);
    void layoutNavigationButtons();
    void revealStripsForPoint(QPointF panePoint);
    void redrawGraphView();
    void applyToStructuresOfGraphView(const std::function<void(TQStructure &)> &change) const;

    QPointer<QWidget> m_view;
    std::unique_ptr<QWidget> m_ownedView;
    QPointer<TQMainGraphView> m_graphView;
    QPointer<TQImageStripView> m_fileStrip;
    QPointer<TQImageStripView> m_viewStrip;
    QPointer<QPushButton> m_leftButton;
    QPointer<QPushButton> m_rightButton;
    QPointer<QMenu> m_contextualMenu;
    TQViewerHost *m_host = nullptr;
    TQViewerBrowser *m_browser = nullptr;
    TQViewerLegend *m_legend = nullptr;
    TQViewerFloatingView *m_scaleBar = nullptr;
    std::weak_ptr<TQLibraryController> m_libraryController;

    QPointer<QTimer> m_presentationTimer;
    bool m_saveUseAutoRotation = false;
    bool m_useAutoRotation = false;
    std::vector<std::shared_ptr<TQStructure>> m_structures;
    TQLibraryObjectRef m_curLibraryObject;
    // Counts the loads asked for: a load finding a later one asked for while
    // it read drops its document.
    std::uint64_t m_loadRequests = 0;
    int m_documentsBeingRead = 0;
    TQNotificationObservation m_frameObservation;
    // Previews arriving for an earlier filling of the file strip are dropped.
    std::shared_ptr<int> m_fileStripGeneration;
};
