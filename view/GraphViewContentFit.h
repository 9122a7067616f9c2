#pragma once

#include "foundation/ValueRecords.h"

#include <QColor>

#include <memory>
#include <optional>
#include <vector>

class TQPlotSpecs;
class TQStructure;

// What the graph view measures of its contents to fit the scale and choose
// the highlight colour, free of GL and widgets: the graph view and any other
// drawing of a view's first frame use the same arithmetic.

using GraphViewContents = std::vector<std::shared_ptr<TQStructure>>;

// The union of the visible structures' extents about their plot centres, each
// range starting at (9.99e99, -9.99e99). True when a structure is visible,
// even one without extents (its ranges stay as they were).
bool graphViewContentRanges(const GraphViewContents &contents, RangeRec &x, RangeRec &y, RangeRec &z);

// The length the content is fitted to: the diagonal of the box of the ranges;
// 0 when the box is empty (no visible structure had extents), so the scale is
// left alone rather than shrunk to nothing.
double graphViewContentFitLength(const RangeRec &x, const RangeRec &y, const RangeRec &z);

// The length that holds the visible structures' atoms whole about their plot
// centres: twice the largest reach of an atom (centre distance plus radius),
// an arrow's tip or a dataset, as a structure's fitting size measures it; 0
// when nothing is visible.
double graphViewContentReachLength(const GraphViewContents &contents);

// What the fit command fits to: the larger of the diagonal of the contents'
// box (atom centres, cell block, datasets) and their reach length; 0 when no
// structure is visible or none shows anything.
double graphViewFitLengthForContents(const GraphViewContents &contents);

// The length an unfitted scale is fitted to at the first draw: the largest
// plot size among the visible structures; 0 when none is visible.
double graphViewLargestVisibleMaxDim(const GraphViewContents &contents);
// The largest plot size among all the structures, shown or hidden: the length
// the frames of an animation that share one zoom are fitted to.
double graphViewLargestMaxDim(const GraphViewContents &contents);

// The colour the highlight has to stand out against: with a background
// picture its colour (the background colour when the picture gave none),
// else the background gradient's average colour when the settings use one,
// else the background colour.
QColor graphViewHiliteBackgroundColor(const TQPlotSpecs &plotSpecs, const std::optional<QColor> &pictureColor);
