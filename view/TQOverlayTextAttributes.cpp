/*
 * Measures and draws the overlay's text labels through Qt's font metrics and painter paths. The
 * size and the drawing take descent and height from the same font, so a box laid out from the one
 * fits the text drawn by the other.
 */
#include "view/TQOverlayTextAttributes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

QSizeF overlayTextSize(const QString &text, const TQOverlayTextAttributes &attributes)
{
    // QFontMetricsF would still report a full line height here, so an empty label would reserve
    // space.
    if (text.isEmpty())
        return QSizeF(0.0, 0.0);
    const QFontMetricsF metrics(attributes.font);
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

void drawOverlayText(QPainter *painter, const QString &text, QPointF origin, const TQOverlayTextAttributes &attributes)
{
    if (text.isEmpty())
        return;
    const QFontMetricsF metrics(attributes.font);
    QPainterPath glyphs;
    // Upright glyphs on a y-up painter: flip locally about the box's bottom.
    glyphs.addText(0.0, -metrics.descent(), attributes.font, text);
    // The flip must stay local: without the restore, everything painted after the label would be
    // upside down.
    painter->save();
    painter->translate(origin);
    painter->scale(1.0, -1.0);
    if (attributes.strokeWidth > 0.0) {
        // The percentage becomes a pen width: a 12 point font with strokeWidth 25 gets 12 * 25 /
        // 100 = 3. The font must be sized in points, since pointSizeF() gives -1 for one sized in
        // pixels.
        QPen outline(attributes.strokeColor, attributes.font.pointSizeF() * attributes.strokeWidth / 100.0);
        outline.setJoinStyle(Qt::RoundJoin);
        painter->strokePath(glyphs, outline);
    } else {
        painter->fillPath(glyphs, attributes.foregroundColor.isValid() ? attributes.foregroundColor : QColor(Qt::black));
    }
    painter->restore();
}

TQOverlayTextAttributes overlayTextAttributesWithFontSize(TQOverlayTextAttributes attributes, double size)
{
    attributes.font.setPointSizeF(size);
    return attributes;
}
