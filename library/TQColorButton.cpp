/*
 * Paints the button in two passes, first the icon as a swatch clipped to the frame's shape and
 * then two outlines over its edge. Both take their shape from framePath, so a subclass that
 * overrides it changes the clip and the lines together.
 */
#include "library/TQColorButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

TQColorButton::TQColorButton(QWidget *parent)
    : QPushButton(parent)
{
}

QPainterPath TQColorButton::framePath(const QRectF &rect) const
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

void TQColorButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    const QRectF bounds = rect();
    {
        // The swatch fills the well inside the frame.
        QStylePainter painter(this);
        painter.setClipPath(framePath(bounds.adjusted(2, 2, -2, -2)));
        const QIcon swatch = icon();
        if (!swatch.isNull())
            painter.drawPixmap(rect().adjusted(2, 2, -2, -2), swatch.pixmap(size()));
        else
            painter.fillRect(rect(), palette().button());
    }
    // The block above ends the first painter, since a widget allows one active painter at a time.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1.0));
    // The half-pixel insets centre a line one pixel wide on whole pixels, which keeps straight
    // edges sharp under antialiasing.
    painter.drawPath(framePath(bounds.adjusted(2.5, 2.5, -2.5, -2.5)));
    const QColor outer = isEnabled() ? QColor(Qt::darkGray) : QColor::fromRgbF(0.85f, 0.85f, 0.85f, 1.0f);
    painter.setPen(QPen(outer, 1.0));
    painter.drawPath(framePath(bounds.adjusted(1.5, 1.5, -1.5, -1.5)));
}
