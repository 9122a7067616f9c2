#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

// How the overlay draws a label: its font and either a fill colour or, with a
// positive stroke width, only the glyphs' outline. The stroke width is in
// percent of the font size, centred on the outline.
struct TQOverlayTextAttributes {
    QFont font;
    QColor foregroundColor;
    QColor strokeColor;
    double strokeWidth = 0.0;
};

// The label's size in these attributes: its advance and its line height.
QSizeF overlayTextSize(const QString &text, const TQOverlayTextAttributes &attributes);

// Draws the text with the lower left corner of its box at `origin`, on a
// painter whose y axis grows upwards.
void drawOverlayText(QPainter *painter, const QString &text, QPointF origin, const TQOverlayTextAttributes &attributes);

// The same attributes with the font's size changed.
TQOverlayTextAttributes overlayTextAttributesWithFontSize(TQOverlayTextAttributes attributes, double size);
