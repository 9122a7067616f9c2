// Preparing, laying out and drawing a plot label. All geometry is in the
// plot's drawing space, y pointing up; text is drawn upright by flipping the
// painter locally around each string.
#include "model/TQPlotLabel.h"

#include "foundation/AttributedStringFromTaggedText.h"
#include "foundation/TQScreen.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>
#include <numbers>

// Result of the layout step, in the y-up drawing space. It holds no x, because everything is
// centred on the anchor's x.
struct TQPlotLabel::Placement {
    double tipY = 0.0;  // where the leader starts and the arrowhead points
    double sense = 1.0; // the leader runs toward larger y (+1) or smaller y (-1)
    double textY = 0.0; // bottom of the text
};

namespace {

// Either test is enough. The answer picks the label's colours and decides whether the text outline
// is scaled for the screen.
bool isPrinting(const QPainter *painter)
{
    const QPaintDevice *device = painter->device();
    const QPaintEngine *engine = painter->paintEngine();
    return (device != nullptr && device->devType() == QInternal::Printer)
        || (engine != nullptr && engine->type() == QPaintEngine::Pdf);
}

double topOf(const QRectF &rect)
{
    // QRectF names its edges for a y-down space, so its own top() would return the lower edge
    // here.
    return rect.y() + rect.height();
}

// Draws the text with the bottom left of its box at `origin`.
void drawUprightText(QPainter *painter, const TQAttributedString &text, const QPointF &origin)
{
    painter->save();
    painter->translate(origin);
    // In a y-up space glyphs would come out upside down. After the flip y counts downward from the
    // origin, so a text 14 high starts at -14, which is 14 above the origin, and ends at the
    // origin itself.
    painter->scale(1.0, -1.0);
    text.drawAtPoint(painter, QPointF(0.0, -text.size().height()));
    painter->restore();
}

// Strokes the glyphs' outlines in one colour, `width` wide (device pixels):
// the text's coverage, tinted, laid around it in a ring of half that radius.
void drawTextOutline(QPainter *painter, const TQAttributedString &text, const QPointF &origin, const QColor &color,
                     double width)
{
    const double radius = width / 2.0;
    // Written as a negation so that a NaN width is turned away along with zero and negative ones.
    if (!(radius > 0.0))
        return;
    const QSizeF size = text.size();
    QPoint topLeft;
    // The glyphs are rendered once into a tinted image, which is then stamped repeatedly. That is
    // cheaper than drawing the text anew for each position on the ring.
    const QImage layer = TQShadow::tintedLayer(
        painter, QRectF(origin, size), 2, color,
        [&](QPainter *layerPainter) { drawUprightText(layerPainter, text, origin); }, &topLeft);
    if (layer.isNull())
        return;
    // The ring's circumference in pixels, so neighbouring stamps lie no more than about a pixel
    // apart, with at least 8 for small rings. A width of 3 has radius 1.5 and circumference 9.42,
    // giving 10 stamps; a width of 2 would give 7 and is raised to 8.
    const int steps = std::max(8, int(std::ceil(2.0 * std::numbers::pi * radius)));
    painter->save();
    // The layer's corner and the radius are in device pixels, so the drawing transform must not
    // apply to the stamps.
    painter->resetTransform();
    for (int i = 0; i < steps; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / steps;
        painter->drawImage(QPointF(topLeft.x() + radius * std::cos(angle), topLeft.y() + radius * std::sin(angle)),
                           layer);
    }
    painter->restore();
}

// The box extended in y so that it reaches `y`.
QRectF reachingY(const QRectF &box, double y)
{
    // A box from 20 to 40 becomes 10 to 40 for y = 10, and stays unchanged for y = 30.
    const double bottom = std::min(box.y(), y);
    const double top = std::max(topOf(box), y);
    return QRectF(box.x(), bottom, box.width(), top - bottom);
}

} // namespace

void TQPlotLabel::createAttributedStringWithFont_magnification_units(const QFont &font, double magnification,
                                                                     const QString &units)
{
    if (!labelShadow())
        initializeShadows();
    const Metrics current = metrics();
    // Metrics are shared, so a label prepared with another font replaces the lengths for every
    // label. The first call finds no font and always fills them in.
    if (!current.font || *current.font != font)
        resetMetricsWithFont_magnification(font, magnification);
    QString tagged = text();
    // Without text there is nothing to convert, but the shadows and metrics above are ready by
    // now, so a bare leader can still be drawn.
    if (tagged.isEmpty())
        return;
    tagged.replace(QStringLiteral("<XAxisUnits>"), units);
    setText(tagged);
    setAText(AttributedStringFromTaggedText::mutableAttributedStringFromTagContentWithFont_color(tagged, font,
                                                                                                std::nullopt));
}

// Estimates the label's area without a painter, so it can run before any drawing. It does not read
// the alignment: the label goes above the anchor if it fits, else below. drawInRect later
// overwrites the stored rectangle with the area really covered.
QRectF TQPlotLabel::rectForPlotBounds(const QRectF &plotBounds)
{
    const Metrics lengths = metrics();
    const QString tagged = text();
    const QPointF anchor = pt();
    double width = 2.0 * lengths.arrowheadHalfWidth;
    double height = lengths.arrowheadLength + lengths.leaderLength;
    if (!tagged.isEmpty()) {
        if (!lengths.font)
            return QRectF();
        const double pointSize = pointSizeOfFont(*lengths.font);
        const std::optional<TQAttributedString> prepared = aText();
        // Without prepared text the width is estimated at 0.4 of the point size per character,
        // tags removed: 10 characters at 12 points give 48.
        const double textWidth = prepared && !prepared->isEmpty()
            ? prepared->size().width()
            : double(AttributedStringFromTaggedText::bareTextFromTaggedString(tagged).size()) * pointSize * 0.4;
        const double lineHeight = pointSize * 1.2;
        // The 10 is a gap of 5 on either side of the text. With base lengths and an unrotated
        // 12-point text the height is 5 + 7 + 10 + 14.4 = 36.4.
        height += 10.0 + (rotateText() ? textWidth : lineHeight);
        width = (rotateText() ? lineHeight : textWidth) + 10.0;
    }

    // Above the anchor, unless that would cross the plot's top edge.
    const double top = topOf(plotBounds);
    double y = anchor.y() + 5.0;
    if (y + height > top) {
        // With the top at 100, the anchor at 95 and a height of 36.4, the label would reach 136.4,
        // so it moves to 53.6 and ends 5 below the anchor. An anchor at 110 would still leave it
        // above the plot, so it is pushed down to 63.6, ending at the top edge.
        y = anchor.y() - 5.0 - height;
        if (anchor.y() - 5.0 > top)
            y = top - height;
    }
    const QRectF area(anchor.x() - width / 2.0, y, width, height);
    setRect(area);
    return area;
}

// Turns the alignment into positions for leader and text: 1 puts the text directly below the
// anchor with the leader beneath it, 2 mirrors that above, 4 hangs the label with the leader
// nearest the anchor, and other values, such as the 3 set by init, stand it above the anchor and
// hang it when it doesn't fit. Not const, since hanging can move the anchor.
TQPlotLabel::Placement TQPlotLabel::placementForPlotBounds(const QRectF &plotBounds, double textWidth,
                                                           double textHeight)
{
    const Metrics lengths = metrics();
    const double b = lengths.arrowheadLength;
    const double c = lengths.leaderLength;
    const double extent = rotateText() ? textWidth : textHeight; // vertical extent of the text
    const double top = topOf(plotBounds);
    const double anchorY = pt().y();
    Placement placement;

    // Below the anchor, text first, leader pointing down from it.
    const auto hanging = [&] {
        QPointF anchor = pt();
        if (anchor.y() > top) {
            anchor.setY(top);
            // The pulled-down anchor is stored in the label and outlasts this drawing, so callers
            // must read pt() again afterwards.
            setPt(anchor);
        }
        // With the anchor at 50, base lengths and text 14.4 high, the tip is at 45, the text's top
        // at 28 and its bottom at 13.6.
        double textTop = anchor.y() - 5.0 - b - c - 5.0;
        placement.tipY = anchor.y() - 5.0;
        if (textTop - textHeight < plotBounds.y()) {
            // Raises text and tip together until the text rests on the plot's bottom edge. In the
            // example above, a bottom edge at 20 gives a lift of 6.4: text from 20 to 34.4, tip at
            // 51.4.
            const double lift = plotBounds.y() - textTop + textHeight;
            textTop += lift;
            placement.tipY += lift;
        }
        placement.textY = textTop - extent;
        placement.sense = -1.0;
    };

    switch (alignment()) {
    case 1:
        // With the anchor at 50 and text 14.4 high, the text starts at 30.6 and the tip is at
        // 13.6; the leader rises to 25.6, 5 short of the text. Without text the leader itself ends
        // at 45.
        placement.textY = anchorY - 5.0 - (textWidth > 0.0 ? extent : 0.0);
        placement.tipY = textWidth > 0.0 ? placement.textY - 5.0 - c - b : placement.textY - c - b;
        placement.sense = 1.0;
        break;
    case 2:
        placement.textY = anchorY + 5.0;
        placement.tipY = textWidth == 0.0 ? placement.textY + b + c : placement.textY + extent + 5.0 + c + b;
        placement.sense = -1.0;
        break;
    case 4:
        hanging();
        break;
    default:
        placement.tipY = anchorY + 5.0;
        placement.textY = placement.tipY + b + c + 5.0;
        placement.sense = 1.0;
        // The extra 5 leaves room for the frame's margin above the text. With the anchor at 80 and
        // the top at 110, the text would start at 102 and need 121.4, so the label hangs instead.
        if (placement.textY + (extent > 0.0 ? extent + 5.0 : 0.0) > top)
            hanging();
        break;
    }
    return placement;
}

void TQPlotLabel::drawInRect(QPainter *painter, const QRectF &plotBounds)
{
    if (painter == nullptr)
        return;
    // Only x decides whether the label is drawn, both edges included. A y outside the plot is left
    // to the placement.
    if (pt().x() < plotBounds.x() || pt().x() > plotBounds.x() + plotBounds.width())
        return;

    if (!labelShadow())
        initializeShadows();
    const bool printing = isPrinting(painter);
    const QPalette palette = QGuiApplication::palette();
    // These colours are shared by all labels and must be set before strokeLeader and
    // drawPreparedText, which read them back. They replace any colour set earlier, by decoding for
    // instance.
    setLabelColor(printing ? QColor(Qt::black) : palette.color(QPalette::Active, QPalette::Text));
    setBackgroundColor(printing ? QColor(Qt::white) : palette.color(QPalette::Active, QPalette::Base));

    const Metrics lengths = metrics();
    const double a = lengths.arrowheadHalfWidth;
    const double b = lengths.arrowheadLength;
    const double c = lengths.leaderLength;
    const QFont font = lengths.font.value_or(TQAttributedString::defaultFont());
    const std::optional<TQAttributedString> prepared = aText();
    const bool hasText = prepared && !prepared->isEmpty();
    const double textWidth = hasText ? prepared->size().width() : 0.0;
    const double textHeight = hasText ? pointSizeOfFont(font) * 1.2 : 0.0;
    const bool rotated = rotateText();
    const double horizontalExtent = rotated ? textHeight : textWidth;
    const double verticalExtent = rotated ? textWidth : textHeight;

    const Placement placement = placementForPlotBounds(plotBounds, textWidth, textHeight);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Read only after the placement, which may have lowered the anchor to the plot's top edge.
    const QPointF anchor = pt();
    const double tipY = placement.tipY;
    const double sense = placement.sense;

    // The area covered, and the frame around the text.
    QPainterPath frame;
    QRectF textBox;
    if (hasText) {
        textBox = QRectF(anchor.x() - (horizontalExtent + 10.0) / 2.0, placement.textY - 5.0, horizontalExtent + 10.0,
                         verticalExtent + 10.0);
        if (useFrame()) {
            frame.addRoundedRect(textBox, 4.0, 4.0);
            // The fill goes down first; the frame's line is stroked later, together with the
            // leader, and the text comes last on top.
            painter->fillPath(frame, Qt::white);
        }
        setRect(reachingY(textBox, tipY));
    } else {
        const double halfWidth = showArrowhead() ? a : lengths.lineWidth / 2.0;
        // The leader's area as if it ran upward from the tip. A downward one covers the same
        // height below the tip, hence the shift.
        QRectF area(anchor.x() - halfWidth, tipY, 2.0 * halfWidth, b + c);
        if (sense < 0.0)
            area.translate(0.0, -(b + c));
        setRect(area);
    }

    // Arrowhead, leader and frame as one path.
    QPainterPath path;
    if (showArrowhead()) {
        // The barbs lie on the leader's side of the tip. For a tip at 55 and sense 1 they are at y
        // = 60, 3 to either side, and the leader ends at 67.
        path.moveTo(anchor.x() - a, tipY + b * sense);
        path.lineTo(anchor.x(), tipY);
        path.lineTo(anchor.x() + a, tipY + b * sense);
    }
    path.moveTo(anchor.x(), tipY);
    path.lineTo(anchor.x(), tipY + (b + c) * sense);
    if (!frame.isEmpty())
        path.addPath(frame);

    strokeLeader(painter, path, frame, plotBounds);
    if (hasText)
        drawPreparedText(painter, *prepared, textBox, placement.textY, printing);
    painter->restore();
}

void TQPlotLabel::strokeLeader(QPainter *painter, const QPainterPath &path, const QPainterPath &frame,
                               const QRectF &plotBounds) const
{
    const Metrics lengths = metrics();
    const QPen linePen(labelColor(), lengths.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    const TQShadow shadow = useShadow() ? labelShadow().value_or(TQShadow()) : TQShadow();

    // A shadow would fall into the frame: keep the drawing outside it.
    const bool clipsFrame = !frame.isEmpty() && useOutline() && useShadow();
    // Clipping out the frame's interior also cuts away the inner half of the frame's own line,
    // which is why the frame is stroked again once the clip is lifted.
    if (clipsFrame) {
        painter->save();
        QPainterPath outside;
        outside.addRect(plotBounds);
        painter->setClipPath(outside.subtracted(frame), Qt::IntersectClip);
    }
    // Drawn beneath and wider than the line: with base widths 3 and 1 it shows by 1 on each side.
    if (useOutline())
        painter->strokePath(path,
                            QPen(backgroundColor(), lengths.outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // boundingRect() ignores the pen, so the area is widened to hold the line's thickness.
    const double margin = lengths.lineWidth;
    shadow.drawWithShadow(painter, path.boundingRect().adjusted(-margin, -margin, margin, margin),
                          [&](QPainter *target) { target->strokePath(path, linePen); });
    if (clipsFrame) {
        painter->restore();
        painter->strokePath(frame, linePen);
    }
}

void TQPlotLabel::drawPreparedText(QPainter *painter, const TQAttributedString &text, const QRectF &textBox,
                                   double textY, bool printing) const
{
    const Metrics lengths = metrics();
    const QFont font = lengths.font.value_or(TQAttributedString::defaultFont());
    const QColor foreground = labelColor();
    const QColor background = backgroundColor();
    const QPointF anchor = pt();
    const double textWidth = text.size().width();
    const bool rotated = rotateText();
    // The outline is measured in device pixels, so a screen with scale factor 2 needs 6 where the
    // base width is 3.
    const double outlineWidth = lengths.textOutlineWidth * (printing ? 1.0 : TQScreen::backingScaleFactor());
    // Framed text already stands on a white fill and gets neither outline nor shadow of its own.
    const bool outlined = useOutline() && !useFrame();

    const auto drawText = [&](QPainter *target) {
        target->save();
        QPointF origin(anchor.x() - textWidth / 2.0, textY);
        if (rotated) {
            const QFontMetricsF fontMetrics(font);
            target->translate(anchor.x(), textY);
            target->rotate(90.0);
            // After the turn the text runs upward from textY. The offset puts the middle of the
            // ascent on the anchor's x: ascent 12 and descent 3 give -9, which places the baseline
            // at -6.
            origin = QPointF(0.0, -fontMetrics.descent() - fontMetrics.ascent() / 2.0);
        }
        // The ring has to go first, since its stamps also cover the glyphs' area and would hide
        // them.
        if (outlined)
            drawTextOutline(target, text, origin, background, outlineWidth);
        target->setPen(foreground);
        drawUprightText(target, text, origin);
        target->restore();
    };
    // Turned text may stand a little outside its box: leave room for it.
    const double margin = outlineWidth + 10.0;
    const QRectF bounds = textBox.adjusted(-margin, -margin, margin, margin);
    const TQShadow shadow = useShadow() && !useFrame() ? labelShadow().value_or(TQShadow()) : TQShadow();
    shadow.drawWithShadow(painter, bounds, drawText);
}
