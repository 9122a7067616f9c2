#pragma once

#include "foundation/ValueRecords.h"

#include <QPointF>

// The perspective of a structure's picture as the screen mapping and picking
// see it: a point at view depth h is drawn factorAtHeight(h) times as far from
// the plot centre as in the orthographic view. A view distance of exactly 0 is
// the orthographic view, where the factor is 1 at every depth.
class TQPickingPerspective
{
public:
    TQPickingPerspective(VectorRec plotCentre, double maxDim, double viewDistance);

    // D / (D - (h - centre.z)) with the eye at D = maxDim / 2 + d in front of
    // the centre. 0 for a depth at or behind the eye, an eye at or behind the
    // centre, or values that are not numbers: nothing there is drawn.
    double factorAtHeight(double height) const;
    // Where the view point lands in the plane of the view; the centre when
    // its depth has no picture.
    QPointF screenPointFor(VectorRec point) const;
    // The view-plane point at depth h that lands on (x, y); the centre when
    // the depth has no picture.
    QPointF viewPointAt(double x, double y, double height) const;

private:
    QPointF m_centre;
    double m_centreDepth = 0.0;
    double m_eyeDistance = 0.0;
    bool m_orthographic = true;
};
