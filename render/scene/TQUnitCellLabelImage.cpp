/*
 * Paints the four corner labels into one transparent picture and records where each lies as
 * texture coordinates. One pass over the texts draws a label, stores its rectangle and moves the
 * running height y upwards. Since y counts from the bottom while the painter counts rows from the
 * top, the baseline is flipped but the rectangles are not.
 */
#include "render/scene/TQUnitCellLabelImage.h"

#include "foundation/TQFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kCellLabelFontSize = 12.0;
constexpr double kCellLabelOutlineWidth = 20.0;

} // namespace

TQUnitCellLabelImage TQUnitCellLabelImage::createWithLabelScale(double scaleX, double scaleY)
{
    const double width = kWidthPoints * scaleX;
    const double height = kHeightPoints * scaleY;
    // The font follows scaleX alone: at scale (2, 2) the picture is 64 x 256 and the font size 24.
    const QFont font = TQFonts::systemFontOfSize(kCellLabelFontSize * scaleX);
    const QFontMetricsF metrics(font);

    TQUnitCellLabelImage result;
    result.image = QImage(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before painting.
    result.image.fill(Qt::transparent);
    QPainter painter(&result.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const std::array<QString, 4> texts{QStringLiteral("O"), QStringLiteral("A"), QStringLiteral("B"),
                                       QStringLiteral("C")};
    // A stroke width of 20 is in percent of the font size, drawn round the glyphs.
    const QPen outline(Qt::white, font.pointSizeF() * kCellLabelOutlineWidth / 100.0);
    // With a label height of 15, O spans 2 to 17, A 19 to 34, B 36 to 51 and C 53 to 68.
    double y = 2.0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double labelWidth = metrics.horizontalAdvance(texts[i]);
        const double labelHeight = metrics.height();
        if (i > 0)
            y += 2.0;
        // The picture's rows run downwards; the places count from the lower left.
        const double baseline = height - y - metrics.descent();
        QPainterPath path;
        path.addText(2.0, baseline, font, texts[i]);
        // The stroke straddles the glyph's contour, so the fill comes second and covers its inner
        // half.
        painter.strokePath(path, outline);
        painter.fillPath(path, Qt::black);
        const float top = float((y + labelHeight) / height);
        const float bottom = i == 0 ? float(2.0 / height) : float(y / height);
        result.rectangles[4 * i] = 0.0f;
        result.rectangles[4 * i + 1] = bottom;
        // The text starts at x = 2, so adding 4 leaves a margin of 2 on either side for the
        // outline.
        result.rectangles[4 * i + 2] = float((labelWidth + 4.0) / width);
        result.rectangles[4 * i + 3] = top;
        y += labelHeight;
    }
    return result;
}
