#pragma once

#include "render/engine/TQPixelFormatAttributes.h"

#include <QString>
#include <QSurfaceFormat>

#include <optional>

// A pixel format the system granted: the surface format to make contexts
// with, the profile of the attribute list that produced it and the renderer
// that answered.
struct TQPixelFormat {
    QSurfaceFormat surfaceFormat;
    int profile = kTQProfileNone;
    QString renderer;

    // Asks the platform for a context of the attributes (on the GUI thread):
    // the format when a core context of at least the attributes' version and
    // depth size can be made current, and, when the attributes ask for
    // acceleration, its renderer is not a software one. The context current
    // before the call is current again afterwards.
    static std::optional<TQPixelFormat> formatForAttributes(const TQPixelFormatAttributes &attributes);
};
