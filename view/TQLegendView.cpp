/*
 * Sets up the floating legend and keeps its state: dock, frame, background, colours and rows.
 * awakeFromNib loads the stored choices, builds the menu and subscribes to highlight colour
 * changes; the first placement then waits for a parent widget, found either there or through
 * event(). Menu items are told apart by their selector property, looked up both when titles and
 * ticks are refreshed and when an item is chosen. Dock changes go through setDockChoice, which
 * also picks the row direction, before the view is repositioned.
 */
#include "view/TQLegendView.h"

#include "document/TQWindowState.h"
#include "foundation/ColorRecMath.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQFonts.h"
#include "platform/TQUserDefaults.h"
#include "ui_LegendView.h"
#include "view/DockPosition.h"

#include <QAction>
#include <QEvent>

namespace {

// With the halo stroke at 20 percent of this size, the outline is 12 * 0.20 = 2.4 points wide.
constexpr double kLegendFontSize = 12.0;
constexpr double kLegendHaloAlpha = 0.75;
// The halo's stroke in percent of the font size.
constexpr double kLegendHaloStrokeWidth = 20.0;

// An item without the property gives an empty string, which neither lookup table holds, so it gets
// no tick and runs no action.
QString legendSelector(const QAction *item)
{
    return item->property("selector").toString();
}

// The dock each placement item of the menu chooses; 0 for other items.
int legendDockOfSelector(const QString &selector)
{
    static const QHash<QString, int> docks = {
        {QStringLiteral("repositionTopLeft"), DockTopLeft},       {QStringLiteral("repositionTop"), DockTop},
        {QStringLiteral("repositionTopRight"), DockTopRight},     {QStringLiteral("repositionLeft"), DockLeft},
        {QStringLiteral("repositionRight"), DockRight},           {QStringLiteral("repositionBottomLeft"), DockBottomLeft},
        {QStringLiteral("repositionBottom"), DockBottom},         {QStringLiteral("repositionBottomRight"), DockBottomRight},
    };
    return docks.value(selector, 0);
}

} // namespace

TQLegendView::TQLegendView(QWidget *parent)
    : TQDockedFloatingView(parent)
{
}

TQLegendView::~TQLegendView() = default;

void TQLegendView::awakeFromNib()
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    m_dockChoice = int(defaults.integerForKey(TQWindowState::legendDockChoiceKey));
    m_showFrame = defaults.boolForKey(TQWindowState::legendShowFrameKey);
    m_fillBackground = defaults.boolForKey(TQWindowState::legendShowBackgroundKey);
    m_legendRows.clear();
    m_legendRowCounts.reset();
    m_saveClick = QPointF();
    m_setupDone = false;
    m_isDragging = false;
    // The fields are written directly, not through setDockChoice, so loading the stored dock emits
    // no dockChoiceChanged and the row direction has to be derived here.
    m_useHorizontalLayout = dockIsHorizontal(m_dockChoice);
    const QFont font = TQFonts::fontWithName_size_default(QStringLiteral("Helvetica"), kLegendFontSize, std::nullopt);
    m_foregroundTextAttributes = TQOverlayTextAttributes{};
    m_foregroundTextAttributes.font = font;
    m_backgroundTextAttributes = TQOverlayTextAttributes{};
    m_backgroundTextAttributes.font = font;
    m_backgroundTextAttributes.strokeWidth = kLegendHaloStrokeWidth;
    // An invalid colour gets past the equality test in applyHiliteColor. Otherwise a repeated
    // set-up with white already in use would return early and leave the attributes reset above
    // without their colours.
    m_foreColor = QColor();
    applyHiliteColor(QColor(Qt::white));

    Ui::LegendView form;
    // The menu's actions come from the form, so this has to precede connectMenuActions.
    form.setupUi(this);
    connectMenuActions();
    TQNotificationCenter &center = TQNotificationCenter::defaultCenter();
    m_hiliteObservation = TQNotificationObservation(
        center, center.addObserver(QStringLiteral("GraphViewHiliteColorChanged"), nullptr,
                                   [this](const TQNotification &notification) {
                                       respondToHiliteColorChanged(notification);
                                   }));
    // A parent given to the constructor brings no later ParentChange event, so the first placement
    // is started here.
    if (parentWidget() != nullptr)
        viewDidMoveToSuperview();
}

bool TQLegendView::event(QEvent *event)
{
    const bool handled = TQDockedFloatingView::event(event);
    // Qt sends ParentChange once the parent has changed, and also on removal, when parentWidget()
    // is null and there is nothing to dock to.
    if (event->type() == QEvent::ParentChange && parentWidget() != nullptr)
        viewDidMoveToSuperview();
    return handled;
}

void TQLegendView::viewDidMoveToSuperview()
{
    // One placement per set-up: a later move to another parent does not reposition here.
    // awakeFromNib clears the flag, so a placement made before it with the default dock is
    // repeated with the stored one.
    if (m_setupDone)
        return;
    reposition();
    m_setupDone = true;
}

// ---- Colours ----------------------------------------------------------------------

void TQLegendView::respondToHiliteColorChanged(const TQNotification &notification)
{
    const QVariant value = notification.userInfo.value(QStringLiteral("hiliteColor"));
    if (value.canConvert<QColor>())
        applyHiliteColor(value.value<QColor>());
}

void TQLegendView::applyHiliteColor(const QColor &color)
{
    if (!color.isValid())
        return;
    // A notification that repeats the current colour ends here without a repaint.
    if (m_foreColor.isValid() && colorRecsEqual(colorRecFromColor(color), colorRecFromColor(m_foreColor)))
        return;
    m_foreColor = color.toRgb();
    // The red component decides: white has 1.0 and gets a black halo, black has 0.0 and gets a
    // white one. The alpha follows because this assignment replaces the whole colour.
    m_backColor = m_foreColor.redF() <= 0.5 ? QColor(Qt::white) : QColor(Qt::black);
    m_backColor.setAlphaF(kLegendHaloAlpha);
    m_foregroundTextAttributes.foregroundColor = m_foreColor;
    m_backgroundTextAttributes.strokeColor = m_backColor;
    if (!m_legendRows.isEmpty())
        update();
}

// ---- Visibility and menu ------------------------------------------------------------

void TQLegendView::hideLegend()
{
    hide();
}

// Repaints at once, unlike setShowFrame, which just stores the flag.
void TQLegendView::toggleFrame()
{
    m_showFrame = !m_showFrame;
    update();
}

void TQLegendView::toggleBackground()
{
    m_fillBackground = !m_fillBackground;
    update();
}

// The dock and row direction must be set before reposition() uses them. Choosing the current dock
// again still repositions, although no signal is sent.
void TQLegendView::setDockAndLayout(int dock)
{
    setDockChoice(dock);
    reposition();
}

void TQLegendView::repositionTopLeft()
{
    setDockAndLayout(DockTopLeft);
}

void TQLegendView::repositionTop()
{
    setDockAndLayout(DockTop);
}

void TQLegendView::repositionTopRight()
{
    setDockAndLayout(DockTopRight);
}

void TQLegendView::repositionLeft()
{
    setDockAndLayout(DockLeft);
}

void TQLegendView::repositionRight()
{
    setDockAndLayout(DockRight);
}

void TQLegendView::repositionBottomLeft()
{
    setDockAndLayout(DockBottomLeft);
}

void TQLegendView::repositionBottom()
{
    setDockAndLayout(DockBottom);
}

void TQLegendView::repositionBottomRight()
{
    setDockAndLayout(DockBottomRight);
}

void TQLegendView::setDockChoice(int dock)
{
    // A legend docked at a corner or side after being at the top or bottom
    // edge must not keep its rows side by side.
    m_useHorizontalLayout = dockIsHorizontal(dock);
    // The row direction is already set by now, so it agrees with the dock even when the choice is
    // unchanged and this returns early.
    if (m_dockChoice == dock)
        return;
    m_dockChoice = dock;
    emit dockChoiceChanged(dock);
}

bool TQLegendView::validateMenuItem(QAction *item)
{
    const QString selector = legendSelector(item);
    if (selector == QStringLiteral("toggleFrame"))
        item->setText(m_showFrame ? QStringLiteral("Hide Frame") : QStringLiteral("Show Frame"));
    else if (selector == QStringLiteral("toggleBackground"))
        item->setText(m_fillBackground ? QStringLiteral("Hide Background") : QStringLiteral("Show Background"));
    // The placement the legend has now is ticked, as in the scale bar's menu.
    if (const int dock = legendDockOfSelector(selector)) {
        // Items that are not placements gave 0 above and never become checkable.
        item->setCheckable(true);
        item->setChecked(dock == m_dockChoice);
    }
    return true;
}

void TQLegendView::performMenuAction(QAction *item)
{
    using Action = void (TQLegendView::*)();
    static const QHash<QString, Action> actions = {
        {QStringLiteral("hideLegend"), &TQLegendView::hideLegend},
        {QStringLiteral("toggleFrame"), &TQLegendView::toggleFrame},
        {QStringLiteral("toggleBackground"), &TQLegendView::toggleBackground},
        {QStringLiteral("repositionTopLeft"), &TQLegendView::repositionTopLeft},
        {QStringLiteral("repositionTop"), &TQLegendView::repositionTop},
        {QStringLiteral("repositionTopRight"), &TQLegendView::repositionTopRight},
        {QStringLiteral("repositionLeft"), &TQLegendView::repositionLeft},
        {QStringLiteral("repositionRight"), &TQLegendView::repositionRight},
        {QStringLiteral("repositionBottomLeft"), &TQLegendView::repositionBottomLeft},
        {QStringLiteral("repositionBottom"), &TQLegendView::repositionBottom},
        {QStringLiteral("repositionBottomRight"), &TQLegendView::repositionBottomRight},
    };
    // A selector missing from the table gives a null member pointer, so an unknown item does
    // nothing.
    if (const Action action = actions.value(legendSelector(item)))
        (this->*action)();
}

// ---- Rows ---------------------------------------------------------------------------

void TQLegendView::setLegendRows(const Rows &rows)
{
    m_legendRows = rows;
    emit legendRowsChanged();
}

// Looks the row up by address, not by content. No value means either that there are no counts at
// all or that this row has none; a stored zero is returned as 0.
std::optional<qint64> TQLegendView::countForRow(const TQAtomRow *row) const
{
    if (!m_legendRowCounts)
        return std::nullopt;
    const auto found = m_legendRowCounts->constFind(row);
    if (found == m_legendRowCounts->cend())
        return std::nullopt;
    return *found;
}

int TQLegendView::numRows() const
{
    return int(m_legendRows.size());
}
