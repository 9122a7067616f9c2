/*
 * Casts a soft shadow by drawing twice. drawWithShadow has tintedLayer run the drawing on a
 * transparent image and recolour it, softens that image with blurImage, lays it on the device at
 * the offset and then runs the drawing on the real painter. The blur works through boxBlurLine,
 * row by row and column by column. If no layer comes back, the drawing still appears, without a
 * shadow.
 */
#include "foundation/TQShadow.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Layers beyond this many pixels are not worth a shadow.
constexpr qint64 kLargestLayer = qint64(8192) * 8192;

// One pass of a box of 2 * radius + 1 pixels along `count` pixels that lie
// `stride` apart, edges held at their end values.
void boxBlurLine(QRgb *pixels, int count, int stride, int radius, std::vector<QRgb> &line)
{
    // Results are written in place while later sums still need the old values, so the line is
    // copied first. count must be at least 1 for the clamp below.
    line.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        line[size_t(i)] = pixels[qsizetype(i) * stride];
    const int width = 2 * radius + 1;
    const auto at = [&](int i) { return line[size_t(std::clamp(i, 0, count - 1))]; };
    int sum[4] = {0, 0, 0, 0};
    for (int i = -radius; i <= radius; ++i) {
        const QRgb p = at(i);
        sum[0] += qAlpha(p), sum[1] += qRed(p), sum[2] += qGreen(p), sum[3] += qBlue(p);
    }
    // The sum slides along by one entering and one leaving pixel instead of being rebuilt, and
    // half the width is added to round to nearest. With radius 1, a channel of 0, 0, 9, 0, 0
    // becomes 0, 3, 3, 3, 0.
    for (int i = 0; i < count; ++i) {
        pixels[qsizetype(i) * stride] = qRgba((sum[1] + width / 2) / width, (sum[2] + width / 2) / width,
                                              (sum[3] + width / 2) / width, (sum[0] + width / 2) / width);
        const QRgb leaving = at(i - radius);
        const QRgb entering = at(i + radius + 1);
        sum[0] += qAlpha(entering) - qAlpha(leaving);
        sum[1] += qRed(entering) - qRed(leaving);
        sum[2] += qGreen(entering) - qGreen(leaving);
        sum[3] += qBlue(entering) - qBlue(leaving);
    }
}

} // namespace

TQShadow::TQShadow(const QPointF &offset, double blurRadius, const QColor &color)
    : m_offset(offset), m_blurRadius(blurRadius), m_color(color)
{
}

void TQShadow::blurImage(QImage &image, double radius)
{
    // Three boxes of width w have the variance (w^2 - 1) / 4.
    const double sigma = radius / 2.0;
    // Solves (w^2 - 1) / 4 = sigma^2 for w and takes (w - 1) / 2. Radius 6 gives sigma 3, w about
    // 6.08 and 2.54, rounded to 3. Below a radius of about 1.73 this is 0 and the image stays as
    // it is.
    const int boxRadius = int(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0));
    if (boxRadius < 1 || image.isNull())
        return;
    // Averaging premultiplied channels keeps transparent pixels from bleeding their colour into
    // the edge.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    const int stride = int(image.bytesPerLine() / int(sizeof(QRgb)));
    QRgb *pixels = reinterpret_cast<QRgb *>(image.bits());
    std::vector<QRgb> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxBlurLine(pixels + qsizetype(y) * stride, width, 1, boxRadius, line);
        for (int x = 0; x < width; ++x)
            boxBlurLine(pixels + x, height, stride, boxRadius, line);
    }
}

QImage TQShadow::tintedLayer(QPainter *painter, const QRectF &bounds, int reach, const QColor &color,
                             const std::function<void(QPainter *)> &draw, QPoint *deviceTopLeft)
{
    if (painter == nullptr || !draw)
        return QImage();
    const QTransform toDevice = painter->combinedTransform();
    const QRect area = toDevice.mapRect(bounds).toAlignedRect().adjusted(-reach, -reach, reach, reach);
    const double ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize layerSize = (QSizeF(area.size()) * ratio).toSize();
    // The product is taken in 64 bits, as two large int sides could overflow before the
    // comparison.
    if (area.isEmpty() || layerSize.isEmpty() || qint64(layerSize.width()) * layerSize.height() > kLargestLayer)
        return QImage();
    QImage layer(layerSize, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter layerPainter(&layer);
    layerPainter.setRenderHints(painter->renderHints());
    // Shifts the painter's own mapping so that the top left of area falls on the layer's origin.
    layerPainter.setTransform(toDevice * QTransform::fromTranslate(-area.left(), -area.top()));
    draw(&layerPainter);
    layerPainter.resetTransform();
    // SourceIn keeps the alpha already drawn and replaces its colour, so whatever colours draw
    // used, only their coverage survives.
    layerPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    layerPainter.fillRect(QRectF(QPointF(0, 0), QSizeF(area.size())), color);
    layerPainter.end();
    if (deviceTopLeft != nullptr)
        *deviceTopLeft = area.topLeft();
    return layer;
}

void TQShadow::drawWithShadow(QPainter *painter, const QRectF &bounds,
                              const std::function<void(QPainter *)> &draw) const
{
    if (painter == nullptr || !draw)
        return;
    QPoint topLeft;
    // The blur's three passes spread about 1.5 times the radius, so radius 6 asks for a margin of
    // 9 + 2 = 11.
    QImage layer = isEmpty() ? QImage()
                             : tintedLayer(painter, bounds, int(std::ceil(m_blurRadius * 1.5)) + 2, m_color, draw, &topLeft);
    if (!layer.isNull()) {
        // The layer holds ratio times as many pixels each way, so the radius grows with it.
        blurImage(layer, m_blurRadius * layer.devicePixelRatio());
        painter->save();
        painter->resetTransform();
        // The offset's y points up and the device's down, hence the minus: an offset of -3 moves a
        // layer at 40 to 43.
        painter->drawImage(QPointF(topLeft.x() + m_offset.x(), topLeft.y() - m_offset.y()), layer);
        painter->restore();
    }
    draw(painter);
}
