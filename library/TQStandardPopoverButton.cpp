#include "library/TQStandardPopoverButton.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The chevron is drawn 12 to 18 points from the right edge; the title is
// centred, so the button grows by twice the room that keeps the two apart.
constexpr int kPopoverChevronRoom = 32;

} // namespace

QSize TQStandardPopoverButton::sizeHint() const
{
    return TQBasicPopoverButton::sizeHint() + QSize(kPopoverChevronRoom, 0);
}

QSize TQStandardPopoverButton::minimumSizeHint() const
{
    return TQBasicPopoverButton::minimumSizeHint() + QSize(kPopoverChevronRoom, 0);
}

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
