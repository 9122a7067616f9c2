#include "library/TQStandardPopoverButton.h"

#include <QPainter>
#include <QPainterPath>

void TQStandardPopoverButton::paintEvent(QPaintEvent *event)
{
    TQBasicPopoverButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double x = width() - 18.0;
    const double y = height() / 2.0 - 2.0;
    QPainterPath chevron(QPointF(x, y));
    chevron.lineTo(x + 3.0, y + 3.0);
    chevron.lineTo(x + 6.0, y);
    painter.setPen(QPen(palette().buttonText().color(), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
}
