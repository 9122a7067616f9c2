#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

// A drop shadow cast by what is drawn under it: an offset, a blur radius and
// a colour. The offset is in device-independent pixels with y pointing up
// (a negative y drops the shadow below the drawing), whatever the painter's
// transform. A shadow without a colour, or with a transparent one, is empty:
// drawing under it casts nothing.
class TQShadow
{
public:
    // The empty shadow: zero offset, no blur, no colour.
    TQShadow() = default;
    TQShadow(const QPointF &offset, double blurRadius, const QColor &color);

    QPointF shadowOffset() const { return m_offset; }
    double shadowBlurRadius() const { return m_blurRadius; }
    QColor shadowColor() const { return m_color; }
    bool isEmpty() const { return !m_color.isValid() || m_color.alpha() == 0; }

    // Runs `draw` twice: first on a layer whose coverage, tinted with the
    // shadow colour and blurred, is laid under the drawing at the offset, then
    // on the painter itself. `bounds` holds everything `draw` paints, in the
    // painter's user space; `draw` sets its own pen and brush, as it also runs
    // on a fresh painter of the same transform.
    void drawWithShadow(QPainter *painter, const QRectF &bounds, const std::function<void(QPainter *)> &draw) const;

    // What `draw` paints within `bounds` (user space) and `reach` device
    // pixels around them, as coverage in the colour on a transparent layer in
    // device pixels; `deviceTopLeft` receives where the layer's top left lies
    // on the device (logical pixels, y down). A null image when there is
    // nothing to paint or the layer would be unreasonably large.
    static QImage tintedLayer(QPainter *painter, const QRectF &bounds, int reach, const QColor &color,
                              const std::function<void(QPainter *)> &draw, QPoint *deviceTopLeft);

    // Three box blurs in a row, each way, approximating a Gaussian of standard
    // deviation radius / 2, over a premultiplied ARGB image.
    static void blurImage(QImage &image, double radius);

private:
    QPointF m_offset;
    double m_blurRadius = 0.0;
    QColor m_color;
};
