#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The arithmetic of the scale bar, apart from any widget: which length the
// bar shows at a scale, its caption, the view's size, where bar and caption
// sit in it. Lengths on screen are in points, y grows upwards.

// Shortest guide a layout keeps, and the room kept beside the bar's view.
constexpr double kScaleBarMinimumGuide = 50.0;
constexpr double kScaleBarEdgeRoom = 20.0;

// How a dock aligns the bar (any value outside 1 to 8 aligns it left and
// horizontal, caption below).
bool scaleBarAlignsLeft(int dock);
bool scaleBarAlignsCentre(int dock);
bool scaleBarAlignsRight(int dock);
bool scaleBarIsVertical(int dock);
bool scaleBarHasTextAbove(int dock);

// Room for the bar along the parent's height (vertical docks) or width, less
// the inset and 20 points; without a parent, that much below zero.
double scaleBarAvailableLength(int dock, std::optional<QSizeF> parentSize, double inset);
// The guide one layout works with: the settings' guide cut to the room, else
// raised to 50 points.
double scaleBarGuideForLayout(double guide, double available);

struct TQScaleBarLength {
    double angstrom = 0.0;
    double points = 0.0;
};

// The longest length of the fixed list whose bar is strictly shorter than the
// guide; 0.1 Angstrom when none is. Nothing for a scale that is not a
// positive number.
std::optional<TQScaleBarLength> scaleBarLengthForPointsPerAngstrom_guide(double pointsPerAngstrom, double guide);
// "5 Å", "2.5 Å", "0.25 Å": the length as it is, without trailing zeros.
QString scaleBarCaptionForLength(double angstrom);
// The view around the bar and its caption.
QSizeF scaleBarViewSize(int dock, double barLength, double thickness, QSizeF captionSize);
// The frame of the new size that keeps the dock's edge of the old frame: the
// right edge, the centre or the left edge across; the vertical centre or the
// bottom edge up.
QRectF scaleBarFrameKeepingAnchor(int dock, const QRectF &frame, QSizeF size);

struct TQScaleBarPlacement {
    QRectF bar;
    // Lower left corner of the caption's box.
    QPointF captionOrigin;
};

// Bar and caption in a view of the size, 10 points in from its edges.
TQScaleBarPlacement scaleBarPlacement(int dock, QSizeF viewSize, double barLength, double thickness,
                                      QSizeF captionSize);
