/*
 * Computes the scale bar's geometry as pure functions of the dock number, the scale and the sizes.
 * The steps build on each other: the available room limits the guide, the guide selects a length,
 * and length and caption give the view's size, within which scaleBarPlacement sets bar and
 * caption. The size and placement functions must agree on margins and gaps, or the content no
 * longer fits the view.
 */
#include "view/TQScaleBarLayout.h"

#include <array>
#include <cmath>

namespace {

// Must stay in descending order, because the search takes the first length that fits.
constexpr std::array<double, 20> kScaleBarLengths = {1000, 500, 400, 300, 250, 200, 100, 50, 25, 20,
                                                     10,   5,   4,   3,   2.5, 2,   1,   0.5, 0.25, 0.2};
constexpr double kScaleBarShortestLength = 0.1;
constexpr double kScaleBarViewMargin = 10.0;
constexpr double kScaleBarCaptionGap = 8.0;
// Margins and gaps around bar and caption across the bar.
constexpr double kScaleBarCrossRoom = 28.0;

} // namespace

bool scaleBarAlignsLeft(int dock)
{
    return dock == 1 || dock == 4 || dock == 6;
}

bool scaleBarAlignsCentre(int dock)
{
    return dock == 2 || dock == 7;
}

bool scaleBarAlignsRight(int dock)
{
    return dock == 3 || dock == 5 || dock == 8;
}

bool scaleBarIsVertical(int dock)
{
    return dock == 4 || dock == 5;
}

bool scaleBarHasTextAbove(int dock)
{
    return dock >= 4 && dock <= 8;
}

double scaleBarAvailableLength(int dock, std::optional<QSizeF> parentSize, double inset)
{
    double room = 0.0;
    if (parentSize)
        room = scaleBarIsVertical(dock) ? parentSize->height() : parentSize->width();
    // A parent 400 wide with inset 20 leaves 400 - (20 + 20) = 360 points.
    return room - (inset + kScaleBarEdgeRoom);
}

double scaleBarGuideForLayout(double guide, double available)
{
    // The room is tested before the minimum, so a cramped parent wins: with 30 points available a
    // guide of 150 becomes 30, not 50. Without a parent the result can be negative.
    if (guide > available)
        return available;
    if (guide < kScaleBarMinimumGuide)
        return kScaleBarMinimumGuide;
    return guide;
}

std::optional<TQScaleBarLength> scaleBarLengthForPointsPerAngstrom_guide(double pointsPerAngstrom, double guide)
{
    if (!std::isfinite(pointsPerAngstrom) || !(pointsPerAngstrom > 0.0))
        return std::nullopt;
    // At 20 points per Angstrom and a guide of 150, 10 would take 200 points and is passed over,
    // while 5 takes 100 and is returned. With a guide of exactly 100 the strict comparison moves
    // on to 4.
    for (const double angstrom : kScaleBarLengths) {
        const double points = angstrom * pointsPerAngstrom;
        if (points < guide)
            return TQScaleBarLength{angstrom, points};
    }
    // This fallback may be longer than the guide, for example when the guide is negative.
    return TQScaleBarLength{kScaleBarShortestLength, kScaleBarShortestLength * pointsPerAngstrom};
}

QString scaleBarCaptionForLength(double angstrom)
{
    QString number;
    if (angstrom == std::floor(angstrom)) {
        number = QString::asprintf("%.0f", angstrom);
    } else {
        // Every length of the list has at most two decimals.
        number = QString::asprintf("%.2f", angstrom);
        // Zeros are cut only from numbers with a fraction: 2.50 becomes 2.5, while 100 takes the
        // branch above and keeps its zeros.
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
    }
    return number + QStringLiteral(" Å");
}

QSizeF scaleBarViewSize(int dock, double barLength, double thickness, QSizeF captionSize)
{
    // Along the bar, 20 points are the two margins of 10; across it, 28 adds the gap of 8. A
    // horizontal bar of 100 by 10 with a caption of 30 by 16 needs 120 by 54.
    if (scaleBarIsVertical(dock))
        return QSizeF(thickness + captionSize.width() + kScaleBarCrossRoom, barLength + kScaleBarEdgeRoom);
    return QSizeF(barLength + kScaleBarEdgeRoom, captionSize.height() + thickness + kScaleBarCrossRoom);
}

QRectF scaleBarFrameKeepingAnchor(int dock, const QRectF &frame, QSizeF size)
{
    double x = frame.x();
    // Right docks hold the right edge: a frame at x 300, 120 wide, that shrinks to 80 moves to x
    // 340.
    if (scaleBarAlignsRight(dock))
        x = frame.x() + frame.width() - size.width();
    else if (scaleBarAlignsCentre(dock))
        x = frame.x() + frame.width() / 2.0 - size.width() / 2.0;
    double y = frame.y();
    if (scaleBarIsVertical(dock))
        y = frame.y() + frame.height() / 2.0 - size.height() / 2.0;
    return QRectF(x, y, size.width(), size.height());
}

TQScaleBarPlacement scaleBarPlacement(int dock, QSizeF viewSize, double barLength, double thickness,
                                      QSizeF captionSize)
{
    const QRectF inner = QRectF(QPointF(0.0, 0.0), viewSize)
                             .adjusted(kScaleBarViewMargin, kScaleBarViewMargin, -kScaleBarViewMargin,
                                       -kScaleBarViewMargin);
    TQScaleBarPlacement placement;
    if (scaleBarIsVertical(dock)) {
        const bool left = scaleBarAlignsLeft(dock);
        // On a right dock the bar sits at the inner right edge and the caption to its left, so the
        // bar stays next to the parent's edge.
        const double barX = left ? inner.x() : inner.x() + inner.width() - thickness;
        placement.bar = QRectF(barX, inner.y(), thickness, barLength);
        const double captionX =
            left ? barX + thickness + kScaleBarCaptionGap : barX - kScaleBarCaptionGap - captionSize.width();
        placement.captionOrigin =
            QPointF(captionX, inner.y() + inner.height() / 2.0 - captionSize.height() / 2.0);
        return placement;
    }
    const bool above = scaleBarHasTextAbove(dock);
    // With y growing upwards, text above means the bar lies at the low edge. In a view of 120 by
    // 54 with a bar 10 thick, the bar starts at y 10 and the caption at 10 + 10 + 8 = 28.
    const double barY = above ? inner.y() : inner.y() + inner.height() - thickness;
    placement.bar = QRectF(inner.x(), barY, barLength, thickness);
    const double captionY = above ? barY + thickness + kScaleBarCaptionGap : barY - kScaleBarCaptionGap -
                                                                                captionSize.height();
    placement.captionOrigin = QPointF(inner.x() + barLength / 2.0 - captionSize.width() / 2.0, captionY);
    return placement;
}
