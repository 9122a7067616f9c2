/*
 * Computes where a rectangle goes in its parent and which dock a rectangle lies closest to. Both
 * placement functions pass the dock through dockPositionOrTopRight before switching, so the
 * default label serves the top-right corner and unknown numbers alike. The arithmetic works with y
 * growing upwards, and the last two functions convert to and from Qt's downward widget geometry.
 * Nothing is kept between calls.
 */
#include "view/DockPosition.h"

#include <cmath>

bool isDockPosition(int dock)
{
    // The test relies on the enum's values being consecutive, so a dock added past either end has
    // to move these bounds too.
    return dock >= DockTopLeft && dock <= DockBottomRight;
}

int dockPositionOrTopRight(int dock)
{
    return isDockPosition(dock) ? dock : DockTopRight;
}

bool dockIsHorizontal(int dock)
{
    return dock == DockTop || dock == DockBottom;
}

QPointF dockedOriginForSize(int dock, QSizeF size, QSizeF parentSize, double inset)
{
    const double left = inset;
    const double right = parentSize.width() - inset - size.width();
    const double centreX = parentSize.width() / 2.0 - size.width() / 2.0;
    // With y upwards the top dock has the larger y: parent height 400, inset 10 and view height 40
    // give 350. Nothing is clamped, so an oversized view can get a negative origin.
    const double top = parentSize.height() - inset - size.height();
    const double bottom = inset;
    const double centreY = parentSize.height() / 2.0 - size.height() / 2.0;
    switch (dockPositionOrTopRight(dock)) {
    case DockTopLeft:
        return {left, top};
    case DockTop:
        return {centreX, top};
    case DockLeft:
        return {left, centreY};
    case DockRight:
        return {right, centreY};
    case DockBottomLeft:
        return {left, bottom};
    case DockBottom:
        return {centreX, bottom};
    case DockBottomRight:
        return {right, bottom};
    default:
        return {right, top};
    }
}

QRectF frameAnchoredAtDock(int dock, const QRectF &frame, QSizeF size)
{
    const double left = frame.x();
    const double right = frame.x() + frame.width() - size.width();
    const double centreX = frame.x() + frame.width() / 2.0 - size.width() / 2.0;
    // Holds the upper edge still: y 350 and height 40 resized to 60 gives 330, and the edge stays
    // at 390.
    const double top = frame.y() + frame.height() - size.height();
    const double bottom = frame.y();
    const double centreY = frame.y() + frame.height() / 2.0 - size.height() / 2.0;
    QPointF origin;
    switch (dockPositionOrTopRight(dock)) {
    case DockTopLeft:
        origin = {left, top};
        break;
    case DockTop:
        origin = {centreX, top};
        break;
    case DockLeft:
        origin = {left, centreY};
        break;
    case DockRight:
        origin = {right, centreY};
        break;
    case DockBottomLeft:
        origin = {left, bottom};
        break;
    case DockBottom:
        origin = {centreX, bottom};
        break;
    case DockBottomRight:
        origin = {right, bottom};
        break;
    default:
        origin = {right, top};
        break;
    }
    return QRectF(origin, size);
}

int nearestDockPosition(const QRectF &frame, QSizeF parentSize, double centreTolerance)
{
    const double gapLeft = frame.x();
    const double gapRight = parentSize.width() - (frame.x() + frame.width());
    const double gapBottom = frame.y();
    const double gapTop = parentSize.height() - (frame.y() + frame.height());
    const double offsetX = std::abs(parentSize.width() / 2.0 - (frame.x() + frame.width() / 2.0));
    const double offsetY = std::abs(parentSize.height() / 2.0 - (frame.y() + frame.height() / 2.0));
    // Top row: the gap above is smaller than both the gap below and the distance between the two
    // centres.
    if (gapBottom > gapTop && offsetY > gapTop) {
        if (offsetX < centreTolerance)
            return DockTop;
        // Equal side gaps choose the right-hand dock, here and in the rows below.
        return gapRight <= gapLeft ? DockTopRight : DockTopLeft;
    }
    // Both comparisons are strict, so a frame exactly filling the parent's height, where all three
    // values are 0, falls through to the bottom docks.
    if (gapTop > offsetY && gapBottom > offsetY)
        return gapLeft < gapRight ? DockLeft : DockRight;
    if (offsetX < centreTolerance)
        return DockBottom;
    return gapRight <= gapLeft ? DockBottomRight : DockBottomLeft;
}

QRectF framePushedInside(const QRectF &frame, QSizeF parentSize)
{
    QRectF pushed = frame;
    // Only one side is corrected per axis: in a parent 100 wide, a frame 120 wide at x -10 moves
    // to 0 and still overhangs on the right.
    if (pushed.x() < 0.0)
        pushed.moveLeft(0.0);
    else if (pushed.right() > parentSize.width())
        pushed.moveLeft(parentSize.width() - pushed.width());
    // QRectF names its edges for downward y, so top() is the lower edge here and bottom() the
    // upper one.
    if (pushed.y() < 0.0)
        pushed.moveTop(0.0);
    else if (pushed.bottom() > parentSize.height())
        pushed.moveTop(parentSize.height() - pushed.height());
    return pushed;
}

QRectF frameFittedInside(const QRectF &frame, QSizeF parentSize)
{
    QRectF fitted = frame;
    if (fitted.x() < 0.0)
        fitted.moveLeft(0.0);
    if (fitted.y() < 0.0)
        fitted.moveTop(0.0);
    // A separate test, not an else, so the far edge wins: the 120 wide frame at x -10 goes to 0
    // and then to -20.
    if (fitted.right() > parentSize.width())
        fitted.moveLeft(parentSize.width() - fitted.width());
    if (fitted.bottom() > parentSize.height())
        fitted.moveTop(parentSize.height() - fitted.height());
    return fitted;
}

QRectF upwardFrameForGeometry(const QRect &geometry, double parentHeight)
{
    return QRectF(geometry.x(), parentHeight - geometry.y() - geometry.height(), geometry.width(),
                  geometry.height());
}

QRect geometryForUpwardFrame(const QRectF &frame, double parentHeight)
{
    // Edges are rounded rather than the size, so frames sharing an edge still meet: x 0.4 and
    // width 10.2 give edges 0 and 11, hence width 11.
    const int left = int(std::lround(frame.x()));
    const int right = int(std::lround(frame.x() + frame.width()));
    const int top = int(std::lround(parentHeight - (frame.y() + frame.height())));
    const int bottom = int(std::lround(parentHeight - frame.y()));
    return QRect(left, top, right - left, bottom - top);
}
