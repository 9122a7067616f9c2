#pragma once

#include <QRect>
#include <QRectF>
#include <QSizeF>

// Where the legend and the scale bar sit over the 3-D view: a corner or the
// middle of an edge.
enum DockPosition : int {
    DockTopLeft = 1,
    DockTop = 2,
    DockTopRight = 3,
    DockLeft = 4,
    DockRight = 5,
    DockBottomLeft = 6,
    DockBottom = 7,
    DockBottomRight = 8,
};

// The geometry of docked views. Frames are in the parent view's own
// coordinates with y growing upwards (x, y is the lower left corner) and the
// parent's lower left corner at the origin.

bool isDockPosition(int dock);
// Any value outside 1 to 8 counts as top-right.
int dockPositionOrTopRight(int dock);
// Docks 2 and 7 lay their contents out side by side.
bool dockIsHorizontal(int dock);

// The origin that puts a view of `size` at the dock, `inset` points from the
// parent's edges.
QPointF dockedOriginForSize(int dock, QSizeF size, QSizeF parentSize, double inset);

// A frame of `size` that keeps the dock's corner or edge of `frame` in place.
QRectF frameAnchoredAtDock(int dock, const QRectF &frame, QSizeF size);

// The dock nearest to a frame. Within `centreTolerance` of the parent's
// vertical centre line a frame near the top or bottom counts as centred.
int nearestDockPosition(const QRectF &frame, QSizeF parentSize, double centreTolerance);

// The frame moved back by its overhang past the parent's left (else right)
// edge and bottom (else top) edge.
QRectF framePushedInside(const QRectF &frame, QSizeF parentSize);
// The frame's origin raised to at least the parent's, then its far edges
// brought inside the parent's.
QRectF frameFittedInside(const QRectF &frame, QSizeF parentSize);

// Conversion between an upward frame and Qt's downward widget geometry in a
// parent of the height. Widget geometry is whole pixels: edges are rounded.
QRectF upwardFrameForGeometry(const QRect &geometry, double parentHeight);
QRect geometryForUpwardFrame(const QRectF &frame, double parentHeight);
