/*
 * Supplies the four attribute lists, the 4.1 and 3.2 profiles each with and without required
 * acceleration, and turns a list into a Qt surface format.
 */
#include "render/engine/TQPixelFormatAttributes.h"

QSurfaceFormat TQPixelFormatAttributes::surfaceFormat() const
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CoreProfile);
    // Any other profile value, kTQProfileNone included, asks for 3.3.
    if (profile == kTQProfile410Core)
        format.setVersion(4, 1);
    else
        format.setVersion(3, 3);
    // The accelerated flag is not carried into the format; formatForAttributes tests it against
    // the renderer's name once a context exists.
    format.setDepthBufferSize(depthSize);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    return format;
}

TQPixelFormatAttributes TQPixelFormatAttributes::listA()
{
    return {kTQProfile410Core, 24, true};
}

TQPixelFormatAttributes TQPixelFormatAttributes::listB()
{
    return {kTQProfile410Core, 24, false};
}

TQPixelFormatAttributes TQPixelFormatAttributes::listC()
{
    return {kTQProfile320Core, 24, true};
}

TQPixelFormatAttributes TQPixelFormatAttributes::listD()
{
    return {kTQProfile320Core, 24, false};
}
