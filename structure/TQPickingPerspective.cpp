/*
 * Maps between view points and the screen by scaling offsets from the plot centre with a factor
 * that depends on depth. Both mappings share factorAtHeight, so they undo each other wherever the
 * factor is above 0.
 */
#include "structure/TQPickingPerspective.h"

#include <cmath>

TQPickingPerspective::TQPickingPerspective(VectorRec plotCentre, double maxDim, double viewDistance)
    : m_centre(plotCentre.x, plotCentre.y)
    , m_centreDepth(plotCentre.z)
    , m_eyeDistance(maxDim * 0.5 + viewDistance)
    , m_orthographic(viewDistance == 0.0)
{
}

double TQPickingPerspective::factorAtHeight(double height) const
{
    if (m_orthographic)
        return 1.0;
    const double toEye = m_eyeDistance - (height - m_centreDepth);
    // The negated comparisons also catch NaN, which fails every comparison.
    if (!(m_eyeDistance > 0.0) || !(toEye > 0.0))
        return 0.0;
    // With the eye at 20, a point 10 in front of the centre gets 20 / 10 = 2.
    const double factor = m_eyeDistance / toEye;
    return std::isfinite(factor) ? factor : 0.0;
}

QPointF TQPickingPerspective::screenPointFor(VectorRec point) const
{
    // Exactly the point itself, not (p - c) + c, in the orthographic view.
    if (m_orthographic)
        return QPointF(point.x, point.y);
    return (QPointF(point.x, point.y) - m_centre) * factorAtHeight(point.z) + m_centre;
}

QPointF TQPickingPerspective::viewPointAt(double x, double y, double height) const
{
    if (m_orthographic)
        return QPointF(x, y);
    const double factor = factorAtHeight(height);
    if (!(factor > 0.0))
        return m_centre;
    return (QPointF(x, y) - m_centre) / factor + m_centre;
}
