// Colour and image helpers.
#include "foundation/TQImageHelpers.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Copies the pixel ratio and the text entries, which a newly made image lacks. Any ratio already
// set on the result is overwritten.
QImage withMetadataOf(QImage result, const QImage &source)
{
    result.setDevicePixelRatio(source.devicePixelRatio());
    for (const QString &key : source.textKeys())
        result.setText(key, source.text(key));
    return result;
}

QImage transparentImage(const QSize &logicalSize, qreal devicePixelRatio)
{
    // The size is in logical units: 10 x 10 at a ratio of 1.5 makes 15 x 15 pixels. With the ratio
    // set on the image, a painter on it also works in logical units.
    const QSize pixels(int(std::lround(logicalSize.width() * devicePixelRatio)),
                       int(std::lround(logicalSize.height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds uninitialised pixels, so it has to be filled before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

double TQImageHelpers::greyValueForColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // The weights add up to 1, so black gives 0 and white gives 1. They apply to the gamma-encoded
    // channels, unlike the luminance below, and alpha is ignored.
    return 0.299 * rgb.redF() + 0.587 * rgb.greenF() + 0.114 * rgb.blueF();
}

namespace {

constexpr double kImageHelpersReadableContrast = 4.5;

double imageHelpersRelativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // Undoes the sRGB gamma of a channel between 0 and 1, since luminance has to be summed from
    // linear light.
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

double TQImageHelpers::contrastRatioOfColor_toColor(const QColor &first, const QColor &second)
{
    // The added 0.05 keeps the divisor above zero for black. Black and white give 1.05 / 0.05 =
    // 21, equal colours give 1, and the order of the arguments does not matter.
    const double a = imageHelpersRelativeLuminance(first) + 0.05;
    const double b = imageHelpersRelativeLuminance(second) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

QColor TQImageHelpers::readableColor_onBackground_fallback(const QColor &preferred, const QColor &background,
                                                          const QColor &fallback)
{
    // A ratio of exactly 4.5 passes. The fallback is returned without a contrast test of its own,
    // so its choice rests with the caller.
    if (preferred.isValid() && contrastRatioOfColor_toColor(preferred, background) >= kImageHelpersReadableContrast)
        return preferred;
    return fallback;
}

QColor TQImageHelpers::edgeColorForImage(const QImage &image)
{
    if (image.isNull())
        return QColor();
    const double width = image.width();
    const double height = image.height();
    // Three samples per edge, walking the border from each corner.
    const std::array<QPointF, 12> samples{{
        {0, 0},
        {0, height / 3},
        {0, 2 * height / 3},
        {0, height - 1},
        {width / 3, height - 1},
        {2 * width / 3, height - 1},
        {width - 1, height - 1},
        {width - 1, height - 1 - height / 3},
        {width - 1, height - 1 - 2 * height / 3},
        {width - 1, 0},
        {width - 1 - width / 3, 0},
        {width - 1 - 2 * width / 3, 0},
    }};
    double red = 0, green = 0, blue = 0;
    for (const QPointF &sample : samples) {
        // int() cuts towards zero: for a height of 10 the left edge is read at rows 0, 3, 6 and 9,
        // the right edge at 9, 5, 2 and 0. In a one-pixel image the lowest coordinate, about
        // -0.67, becomes 0 and stays inside.
        const QColor pixel = image.pixelColor(int(sample.x()), int(sample.y())).toRgb();
        red += pixel.redF();
        green += pixel.greenF();
        blue += pixel.blueF();
    }
    const double count = double(samples.size());
    // A plain average in which each corner counts once. Alpha is left out and the result is
    // opaque.
    return QColor::fromRgbF(float(red / count), float(green / count), float(blue / count), 1.0f);
}

QImage TQImageHelpers::resizeImage_toSize(const QImage &image, const QSize &size)
{
    if (image.isNull())
        return QImage();
    const QSizeF current = image.deviceIndependentSize();
    // Only shrinks: if either side would grow, the image comes back at its old size, so callers
    // cannot count on getting the requested one.
    if (size.width() > current.width() || size.height() > current.height())
        return image.copy();
    QImage resized = withMetadataOf(transparentImage(size, image.devicePixelRatio()), image);
    QPainter painter(&resized);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fills the whole target, so a different aspect ratio stretches the image.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image);
    return resized;
}

QImage TQImageHelpers::resizeAndCropImage_toSize(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    // The largest centred part of the source with the target's aspect ratio.
    const QSizeF source(image.width(), image.height());
    // The smaller ratio keeps the crop inside the source. From 300 x 100 to 50 x 50 the scale is
    // min(6, 2) = 2, the crop is 100 x 100 and it starts at x = 100.
    const double scale = std::min(source.width() / size.width(), source.height() / size.height());
    const QSizeF cropped(size.width() * scale, size.height() * scale);
    const QRectF from(QPointF((source.width() - cropped.width()) / 2, (source.height() - cropped.height()) / 2), cropped);

    QImage result = withMetadataOf(transparentImage(size, 1.0), image);
    // withMetadataOf has just copied the source's ratio. It must be 1 again before painting,
    // because the size here counts pixels.
    result.setDevicePixelRatio(1.0);
    QPainter painter(&result);
    // Replaces the target's pixels, alpha included, instead of blending over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(1.0);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image, from);
    return result;
}

QImage TQImageHelpers::resizeInterfaceImage_toHeight(const QImage &image, double height)
{
    if (image.isNull())
        return image;
    const QSizeF current = image.deviceIndependentSize();
    // Written as a negated comparison so that a NaN height also returns the image unchanged.
    if (!(current.height() > height) || height <= 0)
        return image;
    const double ratio = image.devicePixelRatio();
    const double width = current.width() * height / current.height();
    // A logical 64 x 32 image at ratio 2, brought to height 16, becomes 64 x 32 pixels. The
    // minimum of 1 keeps a very narrow image from rounding to an empty one.
    const QSize pixels(std::max(1, int(std::lround(width * ratio))), std::max(1, int(std::lround(height * ratio))));
    // The aspect ratio can be ignored because the pixel size already follows it.
    return withMetadataOf(image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), image);
}

// Menu icons follow the current generation of the desktop's look: small,
// 16-point images beside menu titles.
double TQImageHelpers::menuImageHeight()
{
    return 16;
}

double TQImageHelpers::toolbarImageHeight()
{
    return 22;
}
