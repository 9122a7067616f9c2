/*
 * Converts between a structure's view coordinates and screen points, and derives highlight radii,
 * labels, the topmost hit and the zoom between frames. The two point conversions undo each other
 * when given the same bounds, scale and plot centre. The functions keep no state, so each result
 * depends on its arguments alone.
 */
#include "view/TQMainGraphViewGeometry.h"

#include "structure/TQModelType.h"

#include <cmath>

namespace {

constexpr double kMainGraphViewWireFrameRadius = 2.0;
constexpr double kMainGraphViewStickMargin = 1.0;

// Rejects NaN and infinity as well as zero and negative values, so a passing value can be divided
// by.
bool mainGraphViewPositiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

} // namespace

// A scale of 40 device pixels at a backing factor of 2 gives 20 points per Angstrom; an unusable
// factor leaves the scale unchanged.
double mainGraphViewPointsPerAngstrom(double deviceScale, double backingScaleFactor)
{
    // The picture is drawn in device pixels; marks are placed in points.
    return mainGraphViewPositiveFinite(backingScaleFactor) ? deviceScale / backingScaleFactor : deviceScale;
}

// The scale must not be zero. With a width of 400, a scale of 20 and a centre x of 1, screen x 300
// becomes 1 + 100 / 20 = 6.
QPointF mainGraphViewOrthoForScreenPoint(QPointF point, QSizeF bounds, double screenScale, VectorRec plotCentre)
{
    return QPointF(plotCentre.x + (point.x() - bounds.width() * 0.5) / screenScale,
                   plotCentre.y + (point.y() - bounds.height() * 0.5) / screenScale);
}

QPointF mainGraphViewScreenPointForOrtho(QPointF ortho, QSizeF bounds, double screenScale, VectorRec plotCentre)
{
    return QPointF((ortho.x() - plotCentre.x) * screenScale + bounds.width() * 0.5,
                   (ortho.y() - plotCentre.y) * screenScale + bounds.height() * 0.5);
}

double mainGraphViewAtomHighlightRadius(int modelType, double plotRadius, double bondRadius, double scaleAtDepth)
{
    if (modelType == kStickModel)
        return scaleAtDepth * bondRadius + kMainGraphViewStickMargin;
    if (modelType == kWireFrameModel)
        return kMainGraphViewWireFrameRadius;
    return plotRadius * scaleAtDepth;
}

QString mainGraphViewDistanceLabel(double distance)
{
    return QString::asprintf("%.3f", distance) + QStringLiteral(" \u00C5");
}

QString mainGraphViewAngleLabel(double degrees)
{
    return QString::asprintf("%.3f", degrees) + QStringLiteral("\u00B0");
}

std::optional<std::size_t> mainGraphViewHighestHit(const std::vector<double> &relativeHeights)
{
    if (relativeHeights.empty())
        return std::nullopt;
    // A height that is no number ranks below every other.
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < relativeHeights.size(); ++i) {
        if (std::isnan(relativeHeights[i]))
            continue;
        // The strict comparison keeps the earlier of equal heights: 1, 3, 3 yields index 1.
        if (!best || relativeHeights[i] > relativeHeights[*best])
            best = i;
    }
    // Without a best here every height is NaN; index 0 is still valid because the empty list has
    // already returned.
    return best.value_or(0);
}

double mainGraphViewDeltaScale(double scale, double previousScale)
{
    if (!mainGraphViewPositiveFinite(scale) || !mainGraphViewPositiveFinite(previousScale))
        return 1.0;
    return scale / previousScale;
}
