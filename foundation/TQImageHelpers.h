#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

// Colour and image helpers of the interface: grey values, edge colours and
// resized copies that keep an image's pixel ratio and text.
class TQImageHelpers
{
public:
    static double greyValueForColor(const QColor &color);
    // The contrast of two colours as the ratio of their relative luminances
    // (each plus 0.05): 1 for equal colours, 21 for black on white.
    static double contrastRatioOfColor_toColor(const QColor &first, const QColor &second);
    // `preferred` when text of that colour reads on `background` (a contrast
    // of at least 4.5:1), else `fallback` (the palette's text colour there).
    static QColor readableColor_onBackground_fallback(const QColor &preferred, const QColor &background,
                                                      const QColor &fallback);
    // The mean colour (alpha 1) of twelve pixels on the image's edges; an
    // invalid colour for a null image.
    static QColor edgeColorForImage(const QImage &image);
    static QImage resizeImage_toSize(const QImage &image, const QSize &size);
    static QImage resizeAndCropImage_toSize(const QImage &image, const QSize &size);
    // A copy scaled to the height (aspect kept) when the image is taller;
    // otherwise the image itself. Sizes are device-independent.
    static QImage resizeInterfaceImage_toHeight(const QImage &image, double height);
    static double menuImageHeight();
    static double toolbarImageHeight();
};
