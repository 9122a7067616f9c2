#pragma once

#include <QWheelEvent>

// The horizontal scroll of a wheel event in points: the pixel distance a
// touchpad reports, else the wheel's angle (an eighth of a degree a unit, 15
// degrees a notch), read as one point per degree.
inline double horizontalScrollAmount(const QWheelEvent &event)
{
    if (!event.pixelDelta().isNull())
        return event.pixelDelta().x();
    return event.angleDelta().x() / 8.0;
}
