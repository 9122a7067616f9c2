// The drawing primitives the overlay's items share.
#include "view/TQOverlayViewObject.h"

#include "foundation/Geometry2D.h"
#include "view/TQOverlayGeometry.h"

#include <QPainter>

#include <algorithm>

namespace {

// The halo is stroked under a line half as wide, which leaves 1 unit of it visible on each side.
constexpr double kPrimitiveHaloWidth = 4.0;
constexpr double kPrimitiveLineWidth = 2.0;
// Lines shorter than these keep no arrowheads.
constexpr double kMinimumLengthOneArrow = 22.0;
// Must exceed twice the set-back, or no shaft would remain: at 44 two arrowheads take 32 and leave
// 12.
constexpr double kMinimumLengthTwoArrows = 44.0;
// How far a line's end draws back to make room for its arrowhead.
constexpr double kArrowheadSetBack = 16.0;
// Two points closer than this give no useful direction to align a text with.
constexpr double kShortestLabelledSegment = 0.1;
constexpr double kLabelOffsetInLineHeights = 0.9;
constexpr double kCrossHalfLength = 8.0;
constexpr double kSquareSide = 16.0;
constexpr double kAngleArcRadius = 32.0;
// Larger than the arc's radius, so that the label lies beyond the arc.
constexpr double kAngleLabelDistance = 41.6;

// A dash pattern in points for a pen of the width (Qt counts in pen widths).
QPen dashedPen(const QColor &color, double width, double on, double off, double phase)
{
    // Flat caps keep the dashes at their given length; other caps would lengthen each dash and eat
    // into the gaps.
    QPen pen(color, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // With width 4, a dash of 5 and a gap of 2 become 1.25 and 0.5.
    pen.setDashPattern({on / width, off / width});
    pen.setDashOffset(phase / width);
    return pen;
}

QPainterPath segmentPath(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

} // namespace

void TQOverlayViewObject::drawAtomAtPoint_withRadius_label(QPainter *painter, QPointF centre, double radius,
                                                           const QString &label) const
{
    // A negative radius is drawn as zero.
    const double r = std::max(0.0, radius);
    QPainterPath circle;
    circle.addEllipse(centre, r, r);
    // The order builds the rim: fill, then a stroke of 4 in the back colour, then a stroke of 1 on
    // top, which leaves 1.5 of halo on each side.
    painter->fillPath(circle, m_backColor);
    painter->strokePath(circle, QPen(m_backColor, 4.0));
    painter->strokePath(circle, QPen(m_foreColor, 1.0));
    if (label.isEmpty())
        return;
    // The size decides where the label goes. With radius 20 a text up to 32 wide is centred in the
    // circle, which keeps at least 4 free on each side; a wider one starts at the rim.
    const QSizeF size = overlayTextSize(label, m_foregroundTextAttributes);
    const double x = centre.x() - size.width() / 2.0;
    // A label too wide for the circle sits on top of it.
    const double y = size.width() > 2.0 * r - 8.0 ? centre.y() + r : centre.y() - size.height() / 2.0;
    drawLabelAtOrigin(painter, label, QPointF(x, y));
}

void TQOverlayViewObject::drawLineFromPoint_toPoint_withArrowhead1_arrowhead2_useDots(QPainter *painter, QPointF from,
                                                                                     QPointF to, bool arrowhead1,
                                                                                     bool arrowhead2, bool dotted) const
{
    const bool requested = arrowhead1 || arrowhead2;
    const double minimum = arrowhead1 && arrowhead2 ? kMinimumLengthTwoArrows : kMinimumLengthOneArrow;
    // A line too short for two arrowheads loses both; it does not fall back to one.
    if (requested && distance2D(from, to) < minimum)
        arrowhead1 = arrowhead2 = false;
    // The points are swapped for the first arrowhead because it points back at the line's start.
    const std::optional<QPainterPath> head1 = arrowhead1 ? arrowheadFromPoint_toPoint(to, from) : std::nullopt;
    const std::optional<QPainterPath> head2 = arrowhead2 ? arrowheadFromPoint_toPoint(from, to) : std::nullopt;
    QPointF start = from;
    QPointF end = to;
    // The arrowheads are already built from the true ends, so only the shaft gets shorter. On a
    // line from 0 to 100 with both heads it runs from 16 to 84.
    if (head1)
        start = overlayPointMovedTowards(from, to, kArrowheadSetBack);
    if (head2)
        end = overlayPointMovedTowards(to, start, kArrowheadSetBack);
    QPainterPath line = segmentPath(start, end);

    if (dotted) {
        painter->strokePath(line, dashedPen(m_backColor, kPrimitiveHaloWidth, 5.0, 2.0, 0.0));
        // Both patterns repeat every 7 units. The offset of -1 starts the front dash 1 unit late,
        // so it covers 1 to 4 within the halo's 0 to 5 and has an even rim at both ends.
        painter->strokePath(line, dashedPen(m_foreColor, kPrimitiveLineWidth, 3.0, 4.0, -1.0));
        // Arrowheads are drawn apart from the shaft here, since the dash pattern would break up
        // their outlines.
        for (const auto &head : {head1, head2}) {
            if (head)
                drawArrowheadPath(painter, *head);
        }
        return;
    }
    const bool anyArrowhead = head1 || head2;
    // Flat ends suit a shaft that runs into arrowheads. Lines whose arrowheads were not requested,
    // or were dropped for lack of length, get round ends.
    const Qt::PenCapStyle cap = !requested || !(arrowhead1 || arrowhead2) ? Qt::RoundCap : Qt::FlatCap;
    if (head1)
        line.addPath(*head1);
    if (head2)
        line.addPath(*head2);
    // Shaft and arrowheads are stroked as one path, so no head's halo is laid over the shaft
    // afterwards.
    strokeWithHalo(painter, line, kPrimitiveHaloWidth, kPrimitiveLineWidth, cap);
    // The straight shaft encloses no area, so the fill colours just the arrowheads.
    if (anyArrowhead)
        painter->fillPath(line, m_foreColor);
}

std::optional<QPainterPath> TQOverlayViewObject::arrowheadFromPoint_toPoint(QPointF from, QPointF to)
{
    const auto corners = overlayArrowheadFromPoint_toPoint(from, to);
    if (!corners)
        return std::nullopt;
    QPainterPath path((*corners)[0]);
    for (size_t i = 1; i < corners->size(); ++i)
        path.lineTo((*corners)[i]);
    // Closing the outline joins the last corner to the first; otherwise the stroke would leave
    // that side open.
    path.closeSubpath();
    return path;
}

void TQOverlayViewObject::drawArrowheadPath(QPainter *painter, const QPainterPath &arrowhead) const
{
    strokeWithHalo(painter, arrowhead, kPrimitiveHaloWidth, kPrimitiveLineWidth);
    painter->fillPath(arrowhead, m_foreColor);
}

void TQOverlayViewObject::drawText_betweenPoint1_andPoint2_withOutline_frame(QPainter *painter, const QString &text,
                                                                            QPointF point1, QPointF point2,
                                                                            bool outline, bool frame) const
{
    if (distance2D(point1, point2) < kShortestLabelledSegment)
        return;
    // Rotation and position both come from the same two points, so the text runs along the
    // segment.
    const double rotation = overlayTextRotationForVector(subtract2D(point1, point2));
    // A framed text sits on the line itself. Any other is moved aside by 0.9 of its height, for
    // example 18 for a text 20 high.
    const double offset =
        frame ? 0.0 : kLabelOffsetInLineHeights * overlayTextSize(text, m_foregroundTextAttributes).height();
    drawText_atPoint_withRotation_outline_frame(painter, text, overlayLabelCentreBetween(point1, point2, offset),
                                                rotation, outline, frame);
}

void TQOverlayViewObject::drawText_atPoint_withRotation_outline_frame(QPainter *painter, const QString &text,
                                                                     QPointF centre, double degrees, bool outline,
                                                                     bool frame) const
{
    // Returning here also keeps an empty frame from being drawn, and it precedes save(), so the
    // painter's state stays balanced.
    if (text.isEmpty())
        return;
    const QSizeF size = overlayTextSize(text, m_foregroundTextAttributes);
    const double w = size.width();
    const double h = size.height();
    painter->save();
    // Translating before rotating makes the text turn about its own centre. In the other order the
    // centre would swing round the painter's origin.
    painter->translate(centre);
    painter->rotate(degrees);
    if (frame) {
        // A text of 40 by 16 gets a box of 56 by 20 centred on the origin. The extra width makes
        // room for the rounded ends, whose radius is half the box's height.
        const QRectF box(-(w + h) / 2.0, -1.25 * h / 2.0, w + h, 1.25 * h);
        // The background reaches 2 units past the border on each side and so forms its halo.
        const QRectF grown = box.adjusted(-2.0, -2.0, 2.0, 2.0);
        QPainterPath background;
        background.addRoundedRect(grown, grown.height() / 2.0, grown.height() / 2.0);
        painter->fillPath(background, m_backColor);
        QPainterPath border;
        border.addRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
        painter->strokePath(border, QPen(m_foreColor, 1.0));
    }
    const QPointF origin(-w / 2.0, -h / 2.0);
    // The outline has to come first, at the same origin, so that the foreground text lies on top
    // of it.
    if (outline)
        drawOverlayText(painter, text, origin, m_backgroundTextAttributes);
    drawOverlayText(painter, text, origin, m_foregroundTextAttributes);
    painter->restore();
}

void TQOverlayViewObject::drawCrossAtPoint(QPainter *painter, QPointF centre) const
{
    QPainterPath cross(QPointF(centre.x() - kCrossHalfLength, centre.y()));
    cross.lineTo(centre.x() + kCrossHalfLength, centre.y());
    // Starts a separate stroke; a line here would join the two bars with a diagonal.
    cross.moveTo(centre.x(), centre.y() - kCrossHalfLength);
    cross.lineTo(centre.x(), centre.y() + kCrossHalfLength);
    strokeWithHalo(painter, cross, kPrimitiveHaloWidth, kPrimitiveLineWidth, Qt::SquareCap);
}

void TQOverlayViewObject::drawSquareAtPoint(QPainter *painter, QPointF centre) const
{
    drawSquareAtPoint_withColors(painter, centre, m_foreColor, m_backColor);
}

void TQOverlayViewObject::drawSquareAtPoint_withColors(QPainter *painter, QPointF centre, const QColor &fore,
                                                      const QColor &back)
{
    const QRectF square(centre.x() - kSquareSide / 2.0, centre.y() - kSquareSide / 2.0, kSquareSide, kSquareSide);
    painter->fillRect(square, back);
    QPainterPath inset;
    // Insetting by 1 keeps the border inside the filled square, with half a unit of the back
    // colour showing around it.
    inset.addRect(square.adjusted(1.0, 1.0, -1.0, -1.0));
    painter->strokePath(inset, QPen(fore, 1.0));
}

void TQOverlayViewObject::drawAngleFromPoint_throughPoint_toPoint_withLabel(QPainter *painter, QPointF pointA,
                                                                           QPointF vertex, QPointF pointC,
                                                                           const QString &label) const
{
    painter->save();
    // Set between save() and restore(), so the caller's render hints are unaffected.
    painter->setRenderHint(QPainter::Antialiasing);
    // Unit vectors give both legs equal weight in the sum; otherwise the longer leg would pull the
    // bisector towards itself. Legs along (100, 0) and (0, 10) sum to (1, 1), halfway between
    // them.
    const QPointF uA = overlayUnitOrZero(subtract2D(pointA, vertex));
    const QPointF uC = overlayUnitOrZero(subtract2D(pointC, vertex));
    QPointF bisector = add2D(uA, uC);
    // Exactly opposite legs cancel out, and a zero vector has no direction to normalize; it is
    // passed on as zero.
    if (length2D(bisector) > 0.0)
        bisector = normalize2D(bisector);

    const double start = overlayDirectionAngle(subtract2D(pointA, vertex));
    const double end = overlayDirectionAngle(subtract2D(pointC, vertex));
    const QList<QPointF> arc =
        overlayArcPoints(vertex, kAngleArcRadius, start, end, overlayArcIsClockwise(start, end));
    // Needs at least one arc point, as first() may not be called on an empty list.
    QPainterPath arcPath(arc.first());
    for (qsizetype i = 1; i < arc.size(); ++i)
        arcPath.lineTo(arc.at(i));
    // The wider stroke in the back colour goes down first and forms the halo of the narrower arc
    // above it.
    painter->strokePath(arcPath, QPen(m_backColor, kPrimitiveHaloWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->strokePath(arcPath, QPen(m_foreColor, kPrimitiveLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    // Upright as every other label of the overlay: turned along the bisector
    // it would read top to bottom beside an angle that opens up or down.
    const QPointF labelCentre = overlayAngleLabelCentre(
        vertex, bisector, overlayTextSize(label, m_foregroundTextAttributes), kAngleLabelDistance);
    drawText_atPoint_withRotation_outline_frame(painter, label, labelCentre, 0.0, true, false);
    painter->restore();
}
