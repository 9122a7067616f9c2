// Drawing of the legend: frame, background, previews and labels.
#include "view/TQLegendView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double kLegendDrawPreviewSide = 32.0;
// Has to equal the row pitch that calculateHeightForRowCount uses, or the rows would drift away
// from the height the box was given.
constexpr double kLegendDrawRowPitch = 34.0;
constexpr double kLegendDrawMargin = 8.0;
constexpr double kLegendDrawLabelX = 44.0;
constexpr double kLegendDrawLabelGap = 36.0;
constexpr double kLegendDrawHorizontalLabelMiddle = 24.0;
// The 36 from preview to label plus 8 before the next preview. The horizontal layout adds the same
// 44 for each row, so the two must change together.
constexpr double kLegendDrawHorizontalAdvance = 44.0;
constexpr double kLegendDrawBoxInset = 2.0;
constexpr double kLegendDrawBoxRadius = 8.0;
constexpr double kLegendDrawDiscRadius = 11.0;
constexpr double kLegendDrawDotDiameter = 3.0;
constexpr double kLegendDrawDotPitch = 4.5;
constexpr int kLegendDrawDotCount = 5;

// A radius of zero or less draws nothing, which lets the caller subtract ring widths from a small
// radius without checking the result.
void fillLegendDisc(QPainter *painter, QPointF centre, double radius, const QColor &color)
{
    if (radius <= 0.0)
        return;
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    painter->fillPath(disc, color);
}

} // namespace

void TQLegendView::paintEvent(QPaintEvent *)
{
    if (m_legendRows.isEmpty())
        return;
    int count = 0;
    // The number of rows and the size come from the same call, so what is drawn below matches the
    // box even if the widget's own frame has not caught up yet.
    const QSizeF size = calculateSizeAndVisibleRows(&count);
    if (size.width() <= 0.0 || size.height() <= 0.0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // From here on y grows upward from the bottom edge; the positions in the drawing methods below
    // depend on that.
    makeUpward(painter, height());
    if (m_showFrame || m_fillBackground) {
        QPainterPath box;
        box.addRoundedRect(QRectF(QPointF(0.0, 0.0), size)
                               .adjusted(kLegendDrawBoxInset, kLegendDrawBoxInset, -kLegendDrawBoxInset, -kLegendDrawBoxInset),
                           kLegendDrawBoxRadius, kLegendDrawBoxRadius);
        if (m_fillBackground)
            painter.fillPath(box, m_backColor);
        if (m_showFrame) {
            // The wide stroke goes first and the thin line over it, leaving 1.5 of the background
            // colour on either side. Half of the wide stroke, 2, lies outside the path and just
            // fills the box inset, so it is not clipped.
            painter.strokePath(box, QPen(m_backColor, 4.0));
            painter.strokePath(box, QPen(m_foreColor, 1.0));
        }
    }
    const Rows rows = legendRowsForMaximum(count);
    if (m_useHorizontalLayout)
        drawHorizontalRows(&painter, rows, size);
    else
        drawVerticalRows(&painter, rows, size);
    if (rows.size() < m_legendRows.size())
        drawOverflowEllipsis(&painter, size);
}

void TQLegendView::drawVerticalRows(QPainter *painter, const Rows &rows, QSizeF size) const
{
    // The height is measured once on a fixed text, so the labels keep an even spacing whatever
    // letters they hold.
    const double textHeight = overlayTextSize(QStringLiteral("Si"), m_foregroundTextAttributes).height();
    // The first row hangs below the top margin and later ones step down. Three rows in a height of
    // 116 get y = 76, 42 and 8.
    QRectF preview(kLegendDrawMargin, size.height() - kLegendDrawPreviewSide - kLegendDrawMargin, kLegendDrawPreviewSide,
                   kLegendDrawPreviewSide);
    double labelY = preview.y() + kLegendDrawPreviewSide / 2.0 - textHeight / 2.0;
    for (const std::shared_ptr<TQAtomRow> &row : rows) {
        // A row standing exactly on the bottom margin is still drawn, as the third of those three
        // is; one that would reach into the margin ends the list.
        if (preview.y() < kLegendDrawMargin)
            break;
        drawPreviewForAtomRow_inRect(painter, *row, preview);
        drawRowLabel(painter, row->label(), QPointF(kLegendDrawLabelX, labelY));
        preview.translate(0.0, -kLegendDrawRowPitch);
        labelY -= kLegendDrawRowPitch;
    }
}

void TQLegendView::drawHorizontalRows(QPainter *painter, const Rows &rows, QSizeF size) const
{
    double x = kLegendDrawMargin;
    for (const std::shared_ptr<TQAtomRow> &row : rows) {
        const QSizeF label = overlayTextSize(row->label(), m_foregroundTextAttributes);
        // Checks the width again because the rows chosen by count need not be the ones the layout
        // measured. For a single label 20 wide the layout gives 72, and 8 + 36 + 20 = 64 just
        // meets 72 - 8.
        if (x + kLegendDrawLabelGap + label.width() > size.width() - kLegendDrawMargin)
            break;
        drawPreviewForAtomRow_inRect(painter, *row, QRectF(x, kLegendDrawMargin, kLegendDrawPreviewSide, kLegendDrawPreviewSide));
        drawRowLabel(painter, row->label(),
                     QPointF(x + kLegendDrawLabelGap, kLegendDrawHorizontalLabelMiddle - label.height() / 2.0));
        x += label.width() + kLegendDrawHorizontalAdvance;
    }
}

void TQLegendView::drawRowLabel(QPainter *painter, const QString &label, QPointF origin) const
{
    // The background pass has to come first; in the other order it would cover the readable text.
    drawOverlayText(painter, label, origin, m_backgroundTextAttributes);
    drawOverlayText(painter, label, origin, m_foregroundTextAttributes);
}

void TQLegendView::drawPreviewForAtomRow_inRect(QPainter *painter, const TQAtomRow &row, const QRectF &rect) const
{
    if (const std::optional<QImage> &image = row.previewImage()) {
        // A row that has a null picture stays blank, whereas a row with no picture at all falls
        // through to the coloured disc.
        if (image->isNull())
            return;
        // Pictures are stored top row first: upright in a y-up painter.
        painter->save();
        // Moves the origin to the upper left corner of the rectangle and then turns y downward, so
        // the first row of pixels lands at the top.
        painter->translate(rect.x(), rect.y() + rect.height());
        painter->scale(1.0, -1.0);
        painter->drawImage(QRectF(0.0, 0.0, rect.width(), rect.height()), *image);
        painter->restore();
        return;
    }
    const double side = std::min(rect.width(), rect.height());
    // Leaves 2 free on each side but caps the disc: a side of 32 gives 14, cut to 11, while a side
    // of 20 gives 8.
    const double radius = (side - 4.0) / 2.0 < kLegendDrawDiscRadius ? (side - 4.0) / 2.0 : kLegendDrawDiscRadius;
    const QPointF centre = rect.center();
    // Three discs on top of each other make a black rim and a white ring, each 1 wide, round the
    // row's colour. The largest must be painted first.
    fillLegendDisc(painter, centre, radius, Qt::black);
    fillLegendDisc(painter, centre, radius - 1.0, Qt::white);
    fillLegendDisc(painter, centre, radius - 2.0, row.color());
}

void TQLegendView::drawOverflowEllipsis(QPainter *painter, QSizeF size) const
{
    // The dots sit at the edge where rows were cut off, in the extra room the layout adds there:
    // the right edge for a horizontal legend, the bottom for a vertical one.
    const QPointF centre = m_useHorizontalLayout ? QPointF(size.width() - 5.5, size.height() / 2.0)
                                                 : QPointF(size.width() / 2.0, 6.5);
    const QColor grey(Qt::gray);
    for (int i = 0; i < kLegendDrawDotCount; ++i) {
        // Centres the dots on the middle one: for five dots the offsets are -9, -4.5, 0, 4.5 and
        // 9.
        const double offset = (i - (kLegendDrawDotCount - 1) / 2.0) * kLegendDrawDotPitch;
        const QPointF dot = m_useHorizontalLayout ? QPointF(centre.x(), centre.y() + offset)
                                                  : QPointF(centre.x() + offset, centre.y());
        fillLegendDisc(painter, dot, kLegendDrawDotDiameter / 2.0, grey);
    }
}
