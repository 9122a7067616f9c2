/*
 * Builds the viewer pane and keeps its parts in order: the 3-D view fills a grid, while the strips
 * and navigation buttons are its siblings and float above it. The constructor creates and connects
 * the widgets and then calls viewDidLoad, which puts the state back to its start and applies the
 * stored settings. From then on an event filter on the pane and the 3-D view drives the
 * controller, turning resizes into layout and pointer and key events into the handlers. The
 * queries for the current structure all go through visible(), so they yield nothing while the pane
 * is unplaced or hidden.
 */
#include "view/TQViewerController.h"

#include "document/TQWindowState.h"
#include "foundation/TQFonts.h"
#include "foundation/TQImageHelpers.h"
#include "platform/TQUserDefaults.h"
#include "structure/TQStructure.h"
#include "view/TQImageStripView.h"
#include "view/TQMainGraphView.h"
#include "view/TQOverlayView.h"
#include "view/TQStructureWindowGraphView.h"
#include "view/TQViewerFloatingView.h"
#include "view/TQViewerHost.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>

const QString TQViewerController::showScaleBarInViewerKey = QStringLiteral("ShowScaleBarInViewer");

namespace {

// The inset of the view strip from the 3-D view's edge, and of the file strip.
constexpr double kViewerViewStripInset = 30.0;
constexpr double kViewerFileStripInset = 0.0;
constexpr int kViewerLayoutSettleMilliseconds = 500;
// The navigation buttons' distance from the pane's sides.
constexpr int kViewerButtonMargin = 12;

// Mixes each channel, alpha included, in a straight line: fraction 0 gives the first colour and 1
// the second. Black to white at 0.15 gives 0.15 in red, green and blue.
QColor viewerBlend(const QColor &from, const QColor &to, double fraction)
{
    const auto mix = [fraction](float a, float b) { return float(a + (b - a) * fraction); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

// The button starts hidden and belongs to no layout, so its fixed size is what
// layoutNavigationButtons counts on when placing it. Its own cursor keeps it from inheriting the
// pane's.
QPushButton *makeViewerNavigationButton(QWidget *parent, const QString &text, const QString &name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setFixedSize(40, 60);
    button->setCursor(Qt::ArrowCursor);
    button->hide();
    return button;
}

} // namespace

TQViewerController::TQViewerController(GraphViewKind kind, QObject *parent)
    : QObject(parent)
{
    // The unique_ptr owns the pane only until it gets a parent widget, while m_view is a QPointer
    // that turns null if that parent deletes it. The destructor needs both to tell the cases
    // apart.
    m_ownedView = std::make_unique<QWidget>();
    m_view = m_ownedView.get();
    m_view->setObjectName(QStringLiteral("viewerPane"));
    auto *grid = new QGridLayout(m_view);
    grid->setContentsMargins(0, 0, 0, 0);
    if (kind == GraphViewKind::StructureWindow)
        m_graphView = new TQStructureWindowGraphView(m_view);
    else
        m_graphView = new TQMainGraphView(m_view);
    m_graphView->setObjectName(QStringLiteral("graphView"));
    grid->addWidget(m_graphView, 0, 0);
    // The measurement marks are drawn by the overlay over the 3-D view.
    auto *overlay = new TQOverlayView(m_graphView);
    overlay->setObjectName(QStringLiteral("overlayView"));
    overlay->awakeFromNib();
    overlay->setParentView(m_graphView->overlayParentView());
    m_graphView->setOverlayView(overlay);

    // The strips and buttons are created after the 3-D view because later siblings are stacked on
    // top of earlier ones. They stay out of the grid, so it does not move them.
    m_fileStrip = new TQImageStripView(m_view);
    m_fileStrip->setObjectName(QStringLiteral("fileStrip"));
    m_viewStrip = new TQImageStripView(m_view);
    m_viewStrip->setObjectName(QStringLiteral("viewStrip"));
    for (TQImageStripView *strip : {m_fileStrip.data(), m_viewStrip.data()}) {
        strip->setGraphView(m_graphView);
        strip->setIsVertical(false);
    }
    m_leftButton = makeViewerNavigationButton(m_view, QStringLiteral("\u2039"), QStringLiteral("leftButton"));
    m_rightButton = makeViewerNavigationButton(m_view, QStringLiteral("\u203A"), QStringLiteral("rightButton"));
    // The button passes itself as a non-null sender, which asks for the slide animation.
    connect(m_leftButton, &QPushButton::clicked, this, [this] { viewPreviousFile(m_leftButton); });
    connect(m_rightButton, &QPushButton::clicked, this, [this] { viewNextFile(m_rightButton); });

    m_contextualMenu = new QMenu(m_view);
    // The 3-D view is watched for pointer, key and menu events, and the pane only for its resizes.
    m_graphView->installEventFilter(this);
    m_view->installEventFilter(this);
    // This comes last because it uses the strips, the buttons and the 3-D view without testing
    // them.
    viewDidLoad();
}

TQViewerController::~TQViewerController()
{
    stopPresentation();
    // A pane placed in a window goes with the window (perhaps already gone);
    // one never placed goes here.
    if (!m_view || m_view->parentWidget() != nullptr)
        (void)m_ownedView.release();
    else
        m_ownedView.reset();
}

void TQViewerController::viewDidLoad()
{
    m_structures.clear();
    m_curLibraryObject.reset();
    if (m_presentationTimer)
        m_presentationTimer->deleteLater();
    m_presentationTimer = nullptr;
    // The field is written directly, so useAutoRotationChanged is not emitted here as it would be
    // by the setter.
    m_useAutoRotation = false;
    m_leftButton->hide();
    m_rightButton->hide();
    m_fileStrip->hide();
    m_viewStrip->hide();
    m_fileStrip->setDelegate(this);
    m_viewStrip->setDelegate(this);
    m_viewStrip->setEdgeInset(kViewerViewStripInset);
    m_fileStrip->setEdgeInset(kViewerFileStripInset);
    m_graphView->awakeFromNib();
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    // Asking for the object first tells a setting that was never stored from one stored as false.
    // In the first case the legend is left as it is, and the scale bar below works alike.
    if (defaults.objectForKey(TQWindowState::showLegendKey).isValid())
        showLegend(defaults.boolForKey(TQWindowState::showLegendKey));
    if (defaults.objectForKey(showScaleBarInViewerKey).isValid())
        showScaleBar(defaults.boolForKey(showScaleBarInViewerKey));
    // The block captures the controller, so its registration is kept in a member and not in a
    // local that would end with this method.
    m_frameObservation = TQNotificationObservation(
        TQNotificationCenter::defaultCenter(),
        TQNotificationCenter::defaultCenter().addObserver(
            QStringLiteral("GraphViewAnimationFrameChanged"), nullptr,
            [this](const TQNotification &notification) { respondToGraphViewAnimationFrameChanged(notification); }));
}

void TQViewerController::layoutNavigationButtons()
{
    // In a pane 800 wide and 600 high, the 40 by 60 buttons get top 270, the left one at x 12 and
    // the right one at 800 - 12 - 40 = 748.
    const int top = (m_view->height() - m_leftButton->height()) / 2;
    m_leftButton->move(kViewerButtonMargin, top);
    m_rightButton->move(m_view->width() - kViewerButtonMargin - m_rightButton->width(), top);
}

void TQViewerController::viewDidLayout()
{
    // The buttons are placed even while the pane is not visible, so they are right when it is
    // shown. The steps after the test are left out until then.
    layoutNavigationButtons();
    if (!visible())
        return;
    m_graphView->respondToBoundsChanged();
    if (m_host)
        m_host->resizeInfoPane();
    if (m_legend) {
        m_legend->reposition();
        m_legend->redraw();
    }
    // The strips are marked again half a second later. Each resize starts its own timer and none
    // is cancelled, so a long drag leads to several calls, which is harmless because they only
    // mark the strips.
    QTimer::singleShot(kViewerLayoutSettleMilliseconds, this, [this] { respondToWindowSizeChanged(); });
}

void TQViewerController::respondToWindowSizeChanged()
{
    m_fileStrip->markNeedsLayout();
    m_viewStrip->markNeedsLayout();
}

void TQViewerController::setUseAutoRotation(bool use)
{
    // The signal goes out even when the value is unchanged, so a directly connected handler that
    // always writes the property back would recurse without end.
    m_useAutoRotation = use;
    emit useAutoRotationChanged(use);
}

// ---- Queries ----------------------------------------------------------------------------

bool TQViewerController::visible() const
{
    // isHidden() tells only whether the pane itself was hidden, so a pane inside a window that is
    // not on screen still counts as visible. A pane without a parent does not.
    return m_view && m_view->parentWidget() != nullptr && !m_view->isHidden();
}

std::vector<std::shared_ptr<TQStructure>> TQViewerController::visibleStructures() const
{
    if (!visible() || !m_graphView)
        return {};
    return m_graphView->visibleStructures();
}

std::shared_ptr<TQStructure> TQViewerController::curStructure() const
{
    const std::vector<std::shared_ptr<TQStructure>> shown = visibleStructures();
    // When several structures are shown, the first in the 3-D view's list stands for all of them.
    // curCrystal and curMolecule sort this same one by isMolecule(), so at most one of the two is
    // non-null.
    return shown.empty() ? nullptr : shown.front();
}

std::shared_ptr<TQStructure> TQViewerController::curCrystal() const
{
    std::shared_ptr<TQStructure> structure = curStructure();
    return structure && !structure->isMolecule() ? structure : nullptr;
}

std::shared_ptr<TQStructure> TQViewerController::curMolecule() const
{
    std::shared_ptr<TQStructure> structure = curStructure();
    return structure && structure->isMolecule() ? structure : nullptr;
}

void TQViewerController::redrawGraphView()
{
    if (m_graphView)
        m_graphView->update();
}

void TQViewerController::applyToStructuresOfGraphView(const std::function<void(TQStructure &)> &change) const
{
    // This goes through all contents, including structures not shown at the moment, unlike
    // visibleStructures().
    for (const std::shared_ptr<TQStructure> &structure : m_graphView->contents()) {
        if (structure)
            change(*structure);
    }
}

// ---- Inspector helpers ---------------------------------------------------------------------

void TQViewerController::inspectorBackgroundColor_andTextColor_forStructure(QColor &backgroundColor,
                                                                            QColor &textColor,
                                                                            const TQStructure *structure)
{
    // Without a structure or a usable edge colour, both colours stay as the caller passed them, so
    // the caller must set defaults first.
    if (!structure)
        return;
    const QColor edge = TQImageHelpers::edgeColorForImage(structure->previewImage());
    if (!edge.isValid())
        return;
    const bool light = TQImageHelpers::greyValueForColor(edge) > 0.5;
    const QColor base = light ? QColor(Qt::black) : QColor(Qt::white);
    const QColor opposite = light ? QColor(Qt::white) : QColor(Qt::black);
    // For a white edge the text is black moved 15% towards white (0.15) and the background is
    // 0.95. For a black edge the text is 0.85 and the background 0.1, so the panel stands off
    // slightly from the image while the text keeps its contrast.
    textColor = viewerBlend(base, opposite, 0.15);
    backgroundColor = viewerBlend(edge, base, light ? 0.05 : 0.1);
}

TQAttributedString TQViewerController::processNotesForStructure_withColor(const TQStructure &structure,
                                                                         const std::optional<QColor> &color)
{
    TQAttributedString notes = structure.notes().value_or(TQAttributedString());
    const int length = notes.length();
    if (length == 0)
        return notes;
    // Without a given colour the application's palette decides, so the notes follow the current
    // theme.
    const QColor textColor = color.value_or(QApplication::palette().color(QPalette::WindowText));
    notes.removeAttribute(TQAttributedString::BackgroundColorAttribute, 0, length);
    notes.removeAttribute(TQAttributedString::ForegroundColorAttribute, 0, length);
    notes.addAttribute(TQAttributedString::ForegroundColorAttribute, textColor, 0, length);
    notes.removeAttribute(TQAttributedString::FontAttribute, 0, length);
    notes.addAttribute(TQAttributedString::FontAttribute, TQFonts::systemFontOfSize(14.0), 0, length);
    const QFont small = TQFonts::systemFontOfSize(8.0);
    // The small font must come after the 14-point font, which covers the whole text and would
    // overwrite it. The loop runs over a copy of the runs because addAttribute changes the text's
    // formats during the walk.
    for (const QTextLayout::FormatRange &run : QList<QTextLayout::FormatRange>(notes.formats())) {
        if (run.format.intProperty(TQAttributedString::SuperscriptAttribute) != 0)
            notes.addAttribute(TQAttributedString::FontAttribute, small, run.start, run.length);
    }
    return notes;
}

TQAttributedString TQViewerController::convertAttributedString_forBackgroundColor(const TQAttributedString &text,
                                                                                 const QColor &background)
{
    TQAttributedString converted = text;
    // The colour may be held in another model such as HSV, so it is converted before its channels
    // are read. The mean is unweighted: yellow gives 0.67 and gets black text, pure blue gives
    // 0.33 and gets white.
    const QColor rgb = background.toRgb();
    const double mean = (rgb.redF() + rgb.greenF() + rgb.blueF()) / 3.0;
    const QColor colour = mean > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    converted.removeAttribute(TQAttributedString::ForegroundColorAttribute, 0, converted.length());
    converted.addAttribute(TQAttributedString::ForegroundColorAttribute, colour, 0, converted.length());
    return converted;
}

// ---- Events --------------------------------------------------------------------------------

bool TQViewerController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Resize)
            viewDidLayout();
        // The pane still handles its own resize, as false lets the event pass on.
        return false;
    }
    if (watched != m_graphView)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // The key is withheld from the 3-D view only if keyDown took it; other keys reach the view
        // as usual.
        return keyDown(static_cast<QKeyEvent *>(event)->key());
    case QEvent::MouseMove:
        // The handlers expect points in the pane, where the strips and buttons lie, so the
        // position is mapped from the 3-D view first.
        mouseMovedAt(m_graphView->mapTo(m_view, static_cast<QMouseEvent *>(event)->position().toPoint()));
        return false;
    case QEvent::Leave:
        mouseExited();
        return false;
    case QEvent::MouseButtonDblClick:
        // Qt sends this event at the second press, so the handler is given a count of 2 before the
        // button is released.
        mouseUpWithClickCount(2);
        return false;
    case QEvent::ContextMenu:
        // Taken here in every case, so the window's own menu of toolbars
        // never shows over the view.
        showContextualMenuAtPoint(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    default:
        return false;
    }
}
