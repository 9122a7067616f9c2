#pragma once

#include "foundation/ValueRecords.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

// The arithmetic of the main view's picking and measurement, free of GL and
// widgets. Screen points are the view's own, in points with y growing
// upward; the bounds' origin is the view's corner. Orthogonal points are a
// structure's view coordinates in Angstrom; the middle of the view stands for
// the structure's plot centre.

// Points per Angstrom from the plot scale in device pixels per Angstrom.
double mainGraphViewPointsPerAngstrom(double deviceScale, double backingScaleFactor);

QPointF mainGraphViewOrthoForScreenPoint(QPointF point, QSizeF bounds, double screenScale, VectorRec plotCentre);
QPointF mainGraphViewScreenPointForOrtho(QPointF ortho, QSizeF bounds, double screenScale, VectorRec plotCentre);

// The radius of an atom's highlight circle, in points, for the model type
// its structure shows: the stick radius plus one point for sticks, 2 points
// for wire frames, the drawn ball otherwise.
double mainGraphViewAtomHighlightRadius(int modelType, double plotRadius, double bondRadius, double scaleAtDepth);

// "%.3f Å" and "%.3f°".
QString mainGraphViewDistanceLabel(double distance);
QString mainGraphViewAngleLabel(double degrees);

// Of several hits, the one highest above its own structure's centre; the
// first of equal ones; a height that is no number only when all are. None
// for no hits.
std::optional<std::size_t> mainGraphViewHighestHit(const std::vector<double> &relativeHeights);

// The zoom since the previous frame, by which the overlay's circles grow:
// 1 when either scale gives no usable ratio (a frame drawn without scene
// settings, or before the scale was fitted).
double mainGraphViewDeltaScale(double scale, double previousScale);
