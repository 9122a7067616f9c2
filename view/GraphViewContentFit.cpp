/*
 * Reduces a list of structures to the lengths a view's scale is fitted to, and picks the
 * background colour a highlight is judged against. The fit length combines two measures, the
 * diagonal of a box merged from the visible structures' extents and twice their farthest reach.
 * Each structure is measured about its own plot centre, so their separate positions don't enlarge
 * the result. Null entries in the list are skipped throughout.
 */
#include "view/GraphViewContentFit.h"

#include "display/TQGradient.h"
#include "display/TQPlotSpecs.h"
#include "structure/TQStructure.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGraphViewContentRangeStart = 9.99e99;

RangeRec graphViewContentWiden(const RangeRec &range, const RangeRec &extent, double centre)
{
    // Shifts the extent to the plot centre before merging: 2 to 6 about centre 4 counts as -2 to
    // 2.
    return RangeRec{std::min(range.min, extent.min - centre), std::max(range.max, extent.max - centre)};
}

double graphViewContentLargestMaxDim(const GraphViewContents &contents, bool visibleOnly)
{
    double largest = 0.0;
    for (const std::shared_ptr<TQStructure> &structure : contents) {
        if (structure && (structure->visible() || !visibleOnly))
            largest = std::max(largest, structure->maxDim());
    }
    return largest;
}

} // namespace

bool graphViewContentRanges(const GraphViewContents &contents, RangeRec &x, RangeRec &y, RangeRec &z)
{
    // Inverted ranges make the first extent replace both ends, and stay recognisable as empty if
    // none arrives.
    x = y = z = RangeRec{kGraphViewContentRangeStart, -kGraphViewContentRangeStart};
    bool seen = false;
    for (const std::shared_ptr<TQStructure> &structure : contents) {
        if (!structure || !structure->visible())
            continue;
        // Set before the extents are asked for, so a visible structure without any still makes the
        // result true.
        seen = true;
        RangeRec sx, sy, sz;
        if (!structure->foundOrthoXRange_yRange_zRange(sx, sy, sz))
            continue;
        const VectorRec centre = structure->plotCentre();
        x = graphViewContentWiden(x, sx, centre.x);
        y = graphViewContentWiden(y, sy, centre.y);
        z = graphViewContentWiden(z, sz, centre.z);
    }
    return seen;
}

double graphViewContentFitLength(const RangeRec &x, const RangeRec &y, const RangeRec &z)
{
    // Without this test an inverted range would come out of hypot as a huge positive length.
    if (x.min > x.max || y.min > y.max || z.min > z.max)
        return 0.0;
    return std::hypot(x.max - x.min, y.max - y.min, z.max - z.min);
}

double graphViewContentReachLength(const GraphViewContents &contents)
{
    double reach = 0.0;
    for (const std::shared_ptr<TQStructure> &structure : contents) {
        if (structure && structure->visible())
            reach = std::max(reach, structure->fittingReachAboutPoint(structure->plotCentre()));
    }
    // Reach is measured outwards from the centre, so doubling it gives a full width comparable
    // with the diagonal.
    return 2.0 * reach;
}

double graphViewFitLengthForContents(const GraphViewContents &contents)
{
    RangeRec x, y, z;
    if (!graphViewContentRanges(contents, x, y, z))
        return 0.0;
    // Sides 3, 4 and 12 give a diagonal of 13, but a reach of 7 gives 14 and wins.
    return std::max(graphViewContentFitLength(x, y, z), graphViewContentReachLength(contents));
}

double graphViewLargestVisibleMaxDim(const GraphViewContents &contents)
{
    return graphViewContentLargestMaxDim(contents, true);
}

double graphViewLargestMaxDim(const GraphViewContents &contents)
{
    return graphViewContentLargestMaxDim(contents, false);
}

QColor graphViewHiliteBackgroundColor(const TQPlotSpecs &plotSpecs, const std::optional<QColor> &pictureColor)
{
    // A picture takes precedence even when the gradient is switched on.
    if (plotSpecs.backPictureData())
        return pictureColor.value_or(plotSpecs.backColor());
    if (plotSpecs.useBackGradient()) {
        const std::shared_ptr<TQGradient> gradient = plotSpecs.backGradient();
        return gradient ? gradient->averageColor() : plotSpecs.backColor();
    }
    return plotSpecs.backColor();
}
