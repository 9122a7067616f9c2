/*
 * Wraps a colour in a solid swatch image for display; an invalid variant stays invalid.
 */
#include "foundation/TQColorButtonTransformer.h"

QVariant TQColorButtonTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    // Tests the stored type without converting, so a colour name held as text gives the question
    // mark.
    if (value.metaType().id() == QMetaType::QColor)
        return imageWithColor(value.value<QColor>());
    return QStringLiteral("?");
}

QImage TQColorButtonTransformer::imageWithColor(const QColor &color)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}
