/*
 * Measures and paints a checkable button like a menu entry. Entering and leaving set the hover
 * flag and ask for a repaint, and painting picks its colours by that flag. Size and drawing use
 * the same menu font, so the measured width fits the title.
 */
#include "library/TQSearchPanelRadioButton.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

QFont searchPanelMenuFont()
{
    return QApplication::font("QMenu");
}

} // namespace

TQSearchPanelRadioButton::TQSearchPanelRadioButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    // Checking one button unchecks its siblings under the same parent.
    setAutoExclusive(true);
    setMouseTracking(true);
}

QSize TQSearchPanelRadioButton::sizeHint() const
{
    const QFontMetrics metrics(searchPanelMenuFont());
    // The 24 is the title's start at 20 plus 4 to its right; the height leaves 2 above and below.
    return QSize(24 + metrics.horizontalAdvance(text()), metrics.height() + 4);
}

void TQSearchPanelRadioButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_isMouseOver = true;
    update();
}

void TQSearchPanelRadioButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_isMouseOver = false;
    update();
}

void TQSearchPanelRadioButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = searchPanelMenuFont();
    painter.setFont(font);
    if (m_isMouseOver) {
        QPainterPath highlight;
        highlight.addRoundedRect(QRectF(rect()), 4.0, 4.0);
        painter.fillPath(highlight, palette().color(QPalette::Highlight));
    }
    painter.setPen(palette().color(m_isMouseOver ? QPalette::HighlightedText : QPalette::ButtonText));
    const QFontMetricsF metrics(font);
    const double textTop = (height() - metrics.height()) * 0.5;
    // Text is placed by its baseline: with a height of 20, a font height of 16 and an ascent of
    // 12, it lies at 14.
    const double baseline = textTop + metrics.ascent();
    // The mark has its own column, so the title does not shift when the state changes.
    if (isChecked())
        painter.drawText(QPointF(5.0, baseline), QStringLiteral("\u2713"));
    painter.drawText(QPointF(20.0, baseline), text());
}
