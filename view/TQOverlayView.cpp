/*
 * Keeps the overlay's list of marks, attaches the overlay to its host widget and paints it. After
 * awakeFromNib() has prepared the buffer and colours, the highlight methods append items, and each
 * frame's updateWithPointsForAtoms_deltaScale() moves them and drops those whose atoms are gone.
 * paintEvent() then draws the items in list order and the selection path on top. setParentView()
 * must name a host before show() can attach the overlay, and an event filter on that host keeps
 * the sizes equal.
 */
#include "view/TQOverlayView.h"

#include "model/TQAtom.h"
#include "view/TQOverlayParentView.h"
#include "view/TQOverlayViewObject.h"

#include <QEvent>
#include <QPainter>

#include <cmath>
#include <unordered_set>

TQOverlayView::TQOverlayView(QWidget *parent)
    : QWidget(parent)
{
    // Marks only: the 3-D view shows through and keeps the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

TQOverlayView::~TQOverlayView() = default;

void TQOverlayView::awakeFromNib()
{
    // Allocated once at full size, so the selection methods can write by index; until then they
    // have no room for a point.
    m_points.assign(kSelectionCapacity, QPointF(0.0, 0.0));
    clear();
    m_foreColor = QColor(Qt::black);
    m_backColor = QColor(Qt::white);
    m_backColor.setAlphaF(0.75);
    m_useStereoPair = false;
}

// Resets the count but leaves the old points in the buffer, so selectionPoints() means nothing
// beyond numPoints().
void TQOverlayView::clear()
{
    m_numPoints = 0;
    m_showSelection = false;
    m_showStartPoint = false;
    m_objects = {};
    update();
}

// Drops the items only; a selection path being drawn survives, unlike with clear().
void TQOverlayView::clearHighlights()
{
    m_objects.clear();
    update();
}

bool TQOverlayView::hasMeasurements() const
{
    return !m_objects.isEmpty();
}

QList<std::shared_ptr<TQAtom>> TQOverlayView::atoms() const
{
    QList<std::shared_ptr<TQAtom>> result;
    std::unordered_set<const TQAtom *> seen;
    for (const auto &object : m_objects) {
        for (const auto &atom : object->atoms()) {
            // insert() reports true only for an atom not met before: bonds A-B and B-C give A, B,
            // C.
            if (seen.insert(atom.get()).second)
                result.append(atom);
        }
    }
    return result;
}

void TQOverlayView::updateWithPointsForAtoms_deltaScale(const TQOverlayPointTable &table, double factor)
{
    // The view's zoom ratio divides by the previous frame's scale, which is 0
    // before the first fit: such a ratio must not reach the radii.
    if (!std::isfinite(factor) || !(factor > 0.0))
        factor = 1.0;
    for (const auto &object : m_objects)
        object->updateWithPointsForAtoms_deltaScale(table, factor);
    // Runs after the loop, because removing items while iterating over the list would invalidate
    // the iteration.
    removeObjectsWithLostAtoms();
    update();
}

void TQOverlayView::removeObjectsWithLostAtoms()
{
    m_objects.removeIf([](const std::shared_ptr<TQOverlayViewObject> &object) { return object->hasLostAtom(); });
}

// New items go to the end, where lastObjectOfType() finds them first and where they are painted
// over older ones.
void TQOverlayView::appendObject(const std::shared_ptr<TQOverlayViewObject> &object)
{
    m_objects.append(object);
    update();
}

void TQOverlayView::setNumPoints(int count)
{
    // Keeps the count inside the buffer, as drawSelectionPath() indexes up to it unchecked: 40000
    // becomes 32000 and -3 becomes 0.
    m_numPoints = std::clamp(count, 0, int(m_points.size()));
}

QPointF TQOverlayView::widgetPointForViewPoint(QPointF point) const
{
    // With a height of 300, y = 50 becomes 250. The same formula also turns a widget point back.
    return QPointF(point.x(), double(height()) - point.y());
}

// ---- Visibility -------------------------------------------------------------

QWidget *TQOverlayView::hostWidget() const
{
    return m_parentView != nullptr ? m_parentWidget.data() : nullptr;
}

TQOverlayParentView *TQOverlayView::parentView() const
{
    // The QPointer becomes null when the host widget is destroyed, and the raw view pointer is
    // then no longer handed out.
    return m_parentWidget ? m_parentView : nullptr;
}

void TQOverlayView::setParentView(TQOverlayParentView *view)
{
    // The filter must leave the old host before the pointer to it is overwritten, or that host
    // would go on reporting its events here.
    if (m_parentWidget)
        m_parentWidget->removeEventFilter(this);
    m_parentView = view;
    m_parentWidget = view != nullptr ? view->overlayHostWidget() : nullptr;
    if (m_parentWidget)
        m_parentWidget->installEventFilter(this);
}

void TQOverlayView::show()
{
    // Attached means a shown child of some view; a hidden overlay is detached.
    if (parentWidget() != nullptr && !isHidden())
        return;
    QWidget *host = hostWidget();
    if (host == nullptr)
        return;
    // setParent() hides the widget, so the QWidget::show() below has to come after it.
    // reposition() comes last because it ignores a hidden overlay.
    if (parentWidget() != host)
        setParent(host);
    QWidget::show();
    raise();
    reposition();
}

void TQOverlayView::hide()
{
    QWidget::hide();
}

// Replaces QWidget's own test, which also needs all ancestors to be shown: this one asks only
// whether the overlay is switched on and sits on its current host.
bool TQOverlayView::isVisible() const
{
    return !isHidden() && parentWidget() != nullptr && parentWidget() == hostWidget();
}

void TQOverlayView::toggleVisibility()
{
    if (isVisible())
        hide();
    else
        show();
}

void TQOverlayView::reposition()
{
    if (parentWidget() == nullptr || isHidden())
        return;
    // The overlay covers its parent: the parent's bounds, whatever its place.
    setGeometry(parentWidget()->rect());
}

bool TQOverlayView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parentWidget && event->type() == QEvent::Resize && parentWidget() == watched)
        reposition();
    // The event is only observed; the base class's answer lets it go on to the host.
    return QWidget::eventFilter(watched, event);
}

double TQOverlayView::pixelsPerAngstrom() const
{
    const TQOverlayParentView *view = parentView();
    if (view == nullptr)
        return 0.0;
    const double factor = view->backingScaleFactor();
    // The plot scale counts device pixels: 80 with a backing factor of 2 gives 40 points per
    // Angstrom.
    return factor > 1.0 ? view->scale() / factor : view->scale();
}

// ---- Drawing ----------------------------------------------------------------

void TQOverlayView::drawSquareAtPoint(QPainter *painter, QPointF point) const
{
    TQOverlayViewObject::drawSquareAtPoint_withColors(painter, point, m_foreColor, m_backColor);
}

void TQOverlayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The marks are laid out with y growing upwards.
    painter.translate(0.0, double(height()));
    painter.scale(1.0, -1.0);
    // In stereo each item is drawn twice, a quarter of the width to either side: at a width of 800
    // the copies are shifted by -200 and, after a further 400, by +200.
    const double quarterWidth = double(width()) / 4.0;
    for (const auto &object : m_objects) {
        // An atom may have gone since the last frame update, before its item was removed.
        if (object->hasLostAtom())
            continue;
        if (!m_useStereoPair) {
            object->draw(&painter);
            continue;
        }
        painter.save();
        painter.translate(-quarterWidth, 0.0);
        object->draw(&painter);
        painter.translate(2.0 * quarterWidth, 0.0);
        object->draw(&painter);
        painter.restore();
    }
    if (m_showSelection && m_numPoints >= 1)
        drawSelectionPath(&painter);
}

// Needs at least one point, which paintEvent() checks. The solid line in the back colour goes
// first, so that it shows through the gaps of the dashes and the path stands out on light and dark
// ground.
void TQOverlayView::drawSelectionPath(QPainter *painter) const
{
    QPainterPath path(m_points[0]);
    for (int i = 1; i < m_numPoints; ++i)
        path.lineTo(m_points[size_t(i)]);
    painter->strokePath(path, QPen(m_backColor, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    QPen dashes(m_foreColor, 1.0, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashes.setDashPattern({3.0, 3.0});
    painter->strokePath(path, dashes);
    if (m_showStartPoint)
        drawSquareAtPoint(painter, m_points[0]);
}
