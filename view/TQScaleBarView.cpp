/*
 * Shows a scale bar over a 3-D view and keeps its length in step with the zoom. A scale
 * notification from the followed view leads to calculateFrame, which stores guide, length and
 * caption and resizes the widget; paintEvent then draws from those stored values. Dock changes and
 * the end of a drag go through reposition, which recalculates and then moves the widget to its
 * dock. The settings object is shared by all these paths and must exist before any of them runs.
 */
#include "view/TQScaleBarView.h"

#include "ui_ScaleBarView.h"
#include "view/DockPosition.h"
#include "view/TQScaleBar.h"
#include "view/TQScaleBarGraphView.h"
#include "view/TQScaleBarLayout.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double kScaleBarHaloAlpha = 0.5;
// The caption's outline is 3 points wide at any font size (a stroke width in
// percent of the size).
constexpr double kScaleBarOutlinePoints = 3.0;
// Compared with the "selector" property of a menu action to recognise the dock items.
const QString kScaleBarPositionSelector = QStringLiteral("setPositionWithMenuItem");

// An action without a numeric "tag" property gives 0.
int scaleBarMenuTag(const QAction *item)
{
    return item->property("tag").toInt();
}

} // namespace

TQScaleBarView::TQScaleBarView(QWidget *parent)
    : TQDockedFloatingView(parent)
{
    // The settings come first, as updateTextAttributes reads colour and font from them.
    m_scaleBar = TQScaleBar::create();
    updateTextAttributes();
}

TQScaleBarView::~TQScaleBarView() = default;

void TQScaleBarView::awakeFromNib()
{
    Ui::ScaleBarView form;
    form.setupUi(this);
    connectMenuActions();
    TQNotificationCenter &center = TQNotificationCenter::defaultCenter();
    // Registered with no sender: handleScaleChanged compares the sender itself, so setGraphView
    // can switch views without registering again.
    m_scaleObservation = TQNotificationObservation(
        center, center.addObserver(QStringLiteral("GraphViewScaleChanged"), nullptr,
                                   [this](const TQNotification &notification) { handleScaleChanged(notification); }));
}

// Rebuilds the cached text attributes from the settings. setFont and setColor only store their
// value, so a change reaches the caption's attributes when this runs.
void TQScaleBarView::updateTextAttributes()
{
    const QColor color = m_scaleBar->color();
    const QFont font = m_scaleBar->font();
    // Red alone decides the contrast: white or yellow gets a black halo, while cyan, with no red,
    // gets a white one, as does an invalid colour.
    m_backColor = color.isValid() && color.redF() > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    m_backColor.setAlphaF(kScaleBarHaloAlpha);
    m_textAttributes = TQOverlayTextAttributes{};
    m_textAttributes.font = font;
    m_textAttributes.foregroundColor = color;
    m_backgroundTextAttributes = TQOverlayTextAttributes{};
    m_backgroundTextAttributes.font = font;
    m_backgroundTextAttributes.strokeColor = m_backColor;
    const double size = font.pointSizeF();
    // Converts 3 points to a percentage of the font size: at 14 points, 300 / 14 is about 21.4. A
    // font without a point size gets no stroke, which also avoids dividing by zero or less.
    m_backgroundTextAttributes.strokeWidth = size > 0.0 ? kScaleBarOutlinePoints * 100.0 / size : 0.0;
}

TQScaleBarGraphView *TQScaleBarView::graphView() const
{
    // The plain pointer is handed out only while the host widget is known, so callers must test
    // for null each time.
    return m_graphWidget ? m_graphView : nullptr;
}

void TQScaleBarView::setGraphView(TQScaleBarGraphView *view)
{
    m_graphView = view;
    // A view without a host widget counts as no view at all. The frame is not recalculated here;
    // that waits for the next scale change or reposition.
    m_graphWidget = view != nullptr ? view->overlayHostWidget() : nullptr;
}

void TQScaleBarView::handleScaleChanged(const TQNotification &notification)
{
    const TQScaleBarGraphView *view = graphView();
    if (view == nullptr || notification.object != view->notificationSender())
        return;
    calculateFrame();
    update();
}

double TQScaleBarView::pointsPerAngstrom() const
{
    const TQScaleBarGraphView *view = graphView();
    if (view == nullptr)
        return 0.0;
    // The view's scale counts device pixels, so it is divided by the backing factor: scale 40 at
    // factor 2 gives 20 points per Angstrom. A factor that is not positive counts as 1.
    const double factor = view->backingScaleFactor();
    return view->scale() / (factor > 0.0 ? factor : 1.0);
}

void TQScaleBarView::calculateFrame()
{
    const int dock = m_scaleBar->dockChoice();
    const std::optional<QSizeF> parentSize =
        parentView() != nullptr ? std::optional<QSizeF>(parentView()->size()) : std::nullopt;
    // The settings keep their guide: a small view must not shorten the bar
    // for every later one.
    m_guideLength = scaleBarGuideForLayout(m_scaleBar->guideLength(),
                                           scaleBarAvailableLength(dock, parentSize, m_scaleBar->insetAmount()));
    const std::optional<TQScaleBarLength> length =
        scaleBarLengthForPointsPerAngstrom_guide(pointsPerAngstrom(), m_guideLength);
    // Without a usable scale, as when there is no graph view, the flag stops paintEvent from
    // drawing. Caption, lengths and frame keep their earlier values.
    m_hasLength = length.has_value();
    if (!length)
        return;
    m_lengthInAngstrom = length->angstrom;
    m_scaleBarLength = length->points;
    m_caption = scaleBarCaptionForLength(length->angstrom);
    const QSizeF size = scaleBarViewSize(dock, m_scaleBarLength, m_scaleBar->thickness(),
                                         overlayTextSize(m_caption, m_textAttributes));
    // Inside a parent the frame grows or shrinks from the dock's edge, so a zoom does not shift
    // the bar away from it. Alone, the widget is only resized, rounded up so that the content
    // fits.
    if (hasSuperview())
        setUpwardFrame(scaleBarFrameKeepingAnchor(dock, upwardFrame(), size));
    else
        resize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void TQScaleBarView::reposition()
{
    // The size must be settled first, because the docked origin depends on it.
    calculateFrame();
    if (!hasSuperview())
        return;
    const QSizeF size = upwardFrame().size();
    setUpwardFrame(QRectF(dockedOriginForSize(m_scaleBar->dockChoice(), size, superviewSize(),
                                              m_scaleBar->insetAmount()),
                          size));
    update();
}

int32_t TQScaleBarView::nearestCorner() const
{
    if (!hasSuperview())
        return 0;
    return nearestDockPosition(upwardFrame(), superviewSize(), 25.0);
}

void TQScaleBarView::setPositionWithMenuItem(QAction *item)
{
    // A tag that is no dock position leaves the settings as they are.
    const int tag = scaleBarMenuTag(item);
    if (!isDockPosition(tag))
        return;
    m_scaleBar->setDockChoice(tag);
    // A new dock can turn the bar from horizontal to vertical, so length and size are worked out
    // again, not just the origin.
    reposition();
}

bool TQScaleBarView::validateMenuItem(QAction *item)
{
    if (item->property("selector").toString() == kScaleBarPositionSelector) {
        // Made checkable first, since a QAction that is not checkable never reports itself as
        // checked.
        item->setCheckable(true);
        item->setChecked(scaleBarMenuTag(item) == m_scaleBar->dockChoice());
    }
    return true;
}

void TQScaleBarView::performMenuAction(QAction *item)
{
    if (item->property("selector").toString() == kScaleBarPositionSelector)
        setPositionWithMenuItem(item);
}

bool TQScaleBarView::alignLeft() const
{
    return scaleBarAlignsLeft(m_scaleBar->dockChoice());
}

bool TQScaleBarView::alignCentre() const
{
    return scaleBarAlignsCentre(m_scaleBar->dockChoice());
}

bool TQScaleBarView::alignRight() const
{
    return scaleBarAlignsRight(m_scaleBar->dockChoice());
}

bool TQScaleBarView::verticalLayout() const
{
    return scaleBarIsVertical(m_scaleBar->dockChoice());
}

bool TQScaleBarView::textAbove() const
{
    return scaleBarHasTextAbove(m_scaleBar->dockChoice());
}

QFont TQScaleBarView::font() const
{
    return m_scaleBar->font();
}

void TQScaleBarView::setFont(const QFont &font)
{
    m_scaleBar->setFont(font);
}

QColor TQScaleBarView::color() const
{
    return m_scaleBar->color();
}

void TQScaleBarView::setColor(const QColor &color)
{
    m_scaleBar->setColor(color);
}

std::shared_ptr<TQStructure> TQScaleBarView::curStructure() const
{
    const TQScaleBarGraphView *view = graphView();
    if (view == nullptr)
        return nullptr;
    // The first visible structure stands for the current one; null tells paintEvent that there is
    // nothing to measure.
    const auto structures = view->visibleStructures();
    return structures.empty() ? nullptr : structures.front();
}

// ---- Drawing -------------------------------------------------------------------

void TQScaleBarView::paintEvent(QPaintEvent *)
{
    if (!m_scaleBar || !curStructure() || !m_hasLength)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Must precede the drawing, as scaleBarPlacement gives coordinates with y growing upwards.
    makeUpward(painter, height());
    if (m_scaleBar->useShadow() && !m_shadow.isEmpty())
        m_shadow.drawWithShadow(&painter, QRectF(0.0, 0.0, width(), height()),
                                [this](QPainter *target) { drawBarAndCaption(target); });
    else
        drawBarAndCaption(&painter);
}

void TQScaleBarView::drawBarAndCaption(QPainter *painter) const
{
    // Measured with the same attributes as in calculateFrame, so the caption fits the room
    // reserved for it.
    const QSizeF captionSize = overlayTextSize(m_caption, m_textAttributes);
    const TQScaleBarPlacement placement = scaleBarPlacement(m_scaleBar->dockChoice(), QSizeF(width(), height()),
                                                            m_scaleBarLength, m_scaleBar->thickness(), captionSize);
    painter->fillRect(placement.bar, m_scaleBar->color());
    if (m_scaleBar->useOutline()) {
        painter->setPen(QPen(m_backColor, 1.0));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(placement.bar);
        // The halo text goes down before the caption at the same origin, so it shows around the
        // letters and does not cover them.
        drawOverlayText(painter, m_caption, placement.captionOrigin, m_backgroundTextAttributes);
    }
    drawOverlayText(painter, m_caption, placement.captionOrigin, m_textAttributes);
}

// ---- Dragging -------------------------------------------------------------------

void TQScaleBarView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_isDragging = true;
    // Kept in global coordinates, because the widget itself moves under the pointer during the
    // drag.
    m_saveClick = event->globalPosition();
}

void TQScaleBarView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click starts no drag.
    event->accept();
}

void TQScaleBarView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_isDragging || !hasSuperview())
        return;
    const QPointF pointer = event->globalPosition();
    const QPointF delta = upwardDelta(m_saveClick, pointer);
    // The frame is held within the parent on each move, not just at the end.
    setUpwardFrame(framePushedInside(upwardFrame().translated(delta), superviewSize()));
    update();
    // Each move measures from the previous event; keeping the first click would add the whole
    // distance again every time.
    m_saveClick = pointer;
}

void TQScaleBarView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_isDragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_isDragging = false;
    // Puts the bar back at the dock held in the settings, which dragging does not change.
    reposition();
}
