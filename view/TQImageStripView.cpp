/*
 * Keeps the strip's lists and settings, places the widget over the 3-D view and animates its
 * moves. Frames come from TQImageStripGeometry with y upward; frameUp and setFrameUp translate
 * them to and from the widget's geometry, and upPoint and widgetRect do the same inside the strip.
 * calculateFrame also stores the border and spacing that layout() later hands to drawing and hit
 * testing. m_isAnimating holds off automatic layout while a move is pending or running, and
 * slideFinished is emitted when a move reaches its end.
 */
#include "view/TQImageStripView.h"

#include "view/TQGraphView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTimer>
#include <QVariantAnimation>

TQImageStripView::TQImageStripView(QWidget *parent)
    : QWidget(parent)
{
    awakeFromNib();
}

TQImageStripView::~TQImageStripView()
{
    // The label was created without a parent, so Qt's object tree does not delete it.
    delete m_thumbnailNamePopover;
}

// Puts lists, flags and spacing back to their defaults and may run again: the label is created
// only if there is none. The delegate, the 3-D view and the animation duration are kept. The
// orientation is taken from the widget's shape at the time of the call, so a later resize does not
// change it.
void TQImageStripView::awakeFromNib()
{
    m_imageArrays.clear();
    m_titles.clear();
    m_curIndex = 0;
    m_edgeInset = 0.0;
    m_isAnimating = false;
    m_slides = false;
    m_isVertical = height() > width();
    m_prevPopoverStructureIndex = -1;
    m_borderWidth = 1.0;
    m_imageSpacing = 1.0;
    m_inactivePlayColor = QColor::fromRgbF(0.75f, 0.75f, 0.75f, 1.0f);
    m_mouseDragged = false;
    m_saveParentFrame = QSizeF();
    m_saveImageCount = 0;
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, true);
    if (!m_thumbnailNamePopover) {
        m_thumbnailNamePopover = new QLabel(nullptr, Qt::ToolTip);
        m_thumbnailNamePopover->setMargin(6);
        // Structure names come from documents: shown as written.
        m_thumbnailNamePopover->setTextFormat(Qt::PlainText);
    }
}

// Only repaints. The frame follows when layoutIfParentChanged sees a different count, or when
// resetFrame is called.
void TQImageStripView::setImageArrays(const QList<ImageList> &lists)
{
    m_imageArrays = lists;
    update();
}

TQImageStripGeometry::Layout TQImageStripView::layout() const
{
    return {std::int64_t(m_imageArrays.size()), m_borderWidth, m_imageSpacing, m_isVertical};
}

// ---- Frame ----------------------------------------------------------------------------

QRectF TQImageStripView::calculateFrame()
{
    // Without items the result is an empty rectangle, and border and spacing keep their values.
    if (m_imageArrays.isEmpty())
        return {};
    TQImageStripGeometry::FrameInput input;
    input.count = m_imageArrays.size();
    const ImageList &first = m_imageArrays.front();
    // Uses the size in logical units, so an image with a device pixel ratio of 2 is not laid out
    // twice as large. An item without images passes an empty size, which is laid out as a square.
    input.firstImageSize = first.isEmpty() ? QSizeF() : first.front().deviceIndependentSize();
    input.slides = m_slides;
    input.vertical = m_isVertical;
    input.edgeInset = m_edgeInset;
    input.curIndex = m_curIndex;
    input.graphSize = m_graphView ? QSizeF(m_graphView->size()) : QSizeF(parentWidget() ? parentWidget()->size() : size());
    const TQImageStripGeometry::Frame frame = TQImageStripGeometry::calculateFrame(input);
    // Computing a frame changes the strip: thumbnail rectangles and hit testing use these values
    // from now on, even before the frame is applied.
    m_borderWidth = frame.border;
    m_imageSpacing = frame.spacing;
    return frame.rect;
}

void TQImageStripView::resetFrame()
{
    setFrameUp(calculateFrame());
}

QSizeF TQImageStripView::calculateThumbnailSize() const
{
    return TQImageStripGeometry::thumbnailSize(size(), layout());
}

QRectF TQImageStripView::rectOfThumbnailWithIndex(std::int64_t index) const
{
    return TQImageStripGeometry::rectOfThumbnail(index, size(), layout());
}

std::int64_t TQImageStripView::indexOfStructureAtPoint(QPointF point) const
{
    return TQImageStripGeometry::indexAtPoint(point, size(), layout());
}

// Gives the strip's frame relative to the 3-D view's lower left corner. With the view at y 20 and
// 400 high, a strip at y 342 and 78 high gives 400 - 322 - 78 = 0, the bottom edge. Without a view
// the plain geometry is returned, y down.
QRectF TQImageStripView::frameUp() const
{
    const QRectF rect(geometry());
    if (!m_graphView)
        return rect;
    const QPointF origin = m_graphView->geometry().topLeft();
    const double graphHeight = m_graphView->height();
    return {rect.x() - origin.x(), graphHeight - (rect.y() - origin.y()) - rect.height(), rect.width(), rect.height()};
}

void TQImageStripView::setFrameUp(const QRectF &frame)
{
    if (!m_graphView) {
        setGeometry(frame.toRect());
        return;
    }
    const QPointF origin = m_graphView->geometry().topLeft();
    const double graphHeight = m_graphView->height();
    const QRectF rect(origin.x() + frame.x(), origin.y() + graphHeight - frame.y() - frame.height(), frame.width(),
                      frame.height());
    // Rounds outward to whole pixels, so reading the frame back with frameUp can give a slightly
    // larger rectangle than was set.
    setGeometry(rect.toAlignedRect());
}

QPointF TQImageStripView::upPoint(QPointF widgetPoint) const
{
    return {widgetPoint.x(), height() - widgetPoint.y()};
}

QRectF TQImageStripView::widgetRect(const QRectF &upRect) const
{
    // The top edge in widget coordinates is the upper edge y + height seen from above: in a strip
    // 80 high, y 1 and height 78 give 1.
    return {upRect.x(), height() - upRect.y() - upRect.height(), upRect.width(), upRect.height()};
}

void TQImageStripView::markNeedsLayout()
{
    layoutIfParentChanged();
}

// Lays the strip out only when the view's size or the item count differs from the last layout.
// Without this check each request would centre the current thumbnail again and undo the user's
// sliding. During an animation nothing is saved, so the change is still noticed by a later call.
void TQImageStripView::layoutIfParentChanged()
{
    if (m_isAnimating)
        return;
    const QSizeF parentSize = m_graphView ? QSizeF(m_graphView->size()) : QSizeF();
    const std::int64_t count = m_imageArrays.size();
    if (parentSize == m_saveParentFrame && count == m_saveImageCount)
        return;
    resetFrame();
    m_saveParentFrame = parentSize;
    m_saveImageCount = count;
}

bool TQImageStripView::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        layoutIfParentChanged();
    return QWidget::event(event);
}

// ---- Sliding ------------------------------------------------------------------------------

void TQImageStripView::slideByAmount(double amount)
{
    if (!m_slides)
        return;
    // The check makes the toggle act as a stop; an idle animation is not started by sliding.
    if (m_graphView && m_graphView->isAnimating())
        m_graphView->toggleAnimation();
    const QSizeF parentSize = m_graphView ? QSizeF(m_graphView->size()) : QSizeF();
    setFrameUp(TQImageStripGeometry::slidFrame(frameUp(), amount, m_isVertical, parentSize));
    update();
}

// Derives both end positions from the present frame, changing only the axis the strip moves along.
// A column hides to the left by its own width. A row hides downward: with inset 0 and height 80 it
// goes to y -80 and is 79 high.
void TQImageStripView::slideToMakeVisible(bool visible)
{
    // Set at once rather than when the animation starts, so a layout request in between cannot
    // move the strip.
    m_isAnimating = true;
    QRectF shown = frameUp();
    QRectF hidden = shown;
    if (m_isVertical) {
        shown.moveLeft(m_edgeInset);
        hidden = shown.translated(-shown.width(), 0.0);
    } else {
        shown.moveTop(m_edgeInset);
        hidden = shown;
        hidden.moveTop(m_edgeInset - shown.height());
        hidden.setHeight(shown.height() - 1.0);
    }
    if (visible) {
        // Moved out before it is shown, otherwise it would appear for a moment in its final place.
        setFrameUp(hidden);
        show();
        raise();
    }
    QTimer::singleShot(0, this, [this, visible, shown, hidden] {
        runFrameAnimation(visible ? hidden : shown, visible ? shown : hidden, visible ? 0.5 : 1.0, visible ? 1.0 : 0.5,
                          !visible);
    });
}

void TQImageStripView::animateShowOrHide()
{
    slideToMakeVisible(isHidden());
}

void TQImageStripView::animateToCalculatedFrame()
{
    m_isAnimating = true;
    // Both frames are read when the timer fires, so changes to the current index made until then
    // decide the target.
    QTimer::singleShot(0, this, [this] { runFrameAnimation(frameUp(), calculateFrame(), 1.0, 1.0, false); });
}

// Runs one animation from 0 to 1 and blends frame and opacity from it; halfway through a show,
// opacity is 0.5 + 0.5 * 0.5 = 0.75. The rectangles are captured by value, so the end points stay
// fixed while it runs.
void TQImageStripView::runFrameAnimation(const QRectF &from, const QRectF &to, double fromAlpha, double toAlpha,
                                         bool hideAfter)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    // Stopping an animation midway does not emit finished, so a replaced hide no longer hides the
    // strip; the new animation's handler does the closing work.
    if (m_animation)
        m_animation->stop();
    auto *animation = new QVariantAnimation(this);
    m_animation = animation;
    animation->setDuration(m_animationDuration);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, from, to, fromAlpha, toAlpha](const QVariant &v) {
        const double t = v.toDouble();
        const QRectF rect(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                          from.width() + (to.width() - from.width()) * t,
                          from.height() + (to.height() - from.height()) * t);
        setFrameUp(rect);
        if (auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect()))
            opacity->setOpacity(fromAlpha + (toAlpha - fromAlpha) * t);
    });
    connect(animation, &QVariantAnimation::finished, this, [this, from, to, hideAfter] {
        setFrameUp(to);
        if (hideAfter) {
            // Hidden first, so the jump back to the starting frame is not seen. The next
            // slideToMakeVisible reads its position from there.
            hide();
            // Put back where it shows, at full strength, for the next show.
            setFrameUp(from);
        }
        if (auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect()))
            opacity->setOpacity(1.0);
        // Cleared before the signal, so that slots find the strip idle and may start another move.
        m_isAnimating = false;
        emit slideFinished();
    });
    // The animation deletes itself when it stops, and m_animation, a QPointer, then becomes null.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
