/*
 * Recolours a button's icon and stores the result either as the icon itself or as the alternate
 * image kept in a property of the button. The icon is rendered at the button's icon size, tinted
 * within its own alpha and, for alternate images, given a light rim. A button without a picture
 * yields a null image, and the setters then leave the button as it was.
 */
#include "library/AlternateImageTint.h"

#include <QAbstractButton>
#include <QPainter>

namespace {

const char *const kAlternateImageProperty = "alternateImage";

QImage alternateTintButtonImage(const QAbstractButton *button)
{
    const QSize size = button->iconSize();
    return button->icon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage alternateTintFilled(const QImage &image, const QColor &tint)
{
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&copy);
    // SourceAtop keeps the alpha of the picture and mixes colours by the alpha of the tint: white
    // at 0.85 over opaque black gives an opaque light grey, not a translucent white.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(copy.rect(), tint);
    return copy;
}

} // namespace

QIcon alternateImage(const QAbstractButton *button)
{
    return button->property(kAlternateImageProperty).value<QIcon>();
}

void setAlternateImage(QAbstractButton *button, const QIcon &image)
{
    button->setProperty(kAlternateImageProperty, QVariant::fromValue(image));
}

QImage strokeImage_withColor(const QImage &image, const QColor &color)
{
    const QImage silhouette = alternateTintFilled(image, color);
    QImage stroked(image.size(), QImage::Format_ARGB32_Premultiplied);
    stroked.fill(Qt::transparent);
    QPainter painter(&stroked);
    // Eight copies, each shifted by one pixel, form the rim. The canvas keeps the image's size, so
    // a shape touching the border gets no rim on that side.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx != 0 || dy != 0)
                painter.drawImage(QPoint(dx, dy), silhouette);
        }
    }
    painter.drawImage(QPoint(0, 0), image);
    return stroked;
}

QImage copyImage_withTint_showHalo(const QImage &image, const QColor &tint, bool showHalo)
{
    // Returned before any painting, because a painter cannot draw on a null image.
    if (image.isNull())
        return image;
    const QImage tinted = alternateTintFilled(image, tint);
    if (!showHalo)
        return tinted;
    // The half-transparent white is mixed into the tint, so an opaque (10, 127, 251) gets a rim of
    // about (132, 191, 253).
    return strokeImage_withColor(tinted, QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.5f));
}

QImage generateImageWithTintColor(const QAbstractButton *button, const QColor &tint)
{
    return copyImage_withTint_showHalo(alternateTintButtonImage(button), tint, false);
}

void generateAlternateImageWithTintColor(QAbstractButton *button, const QColor &tint)
{
    const QImage image = copyImage_withTint_showHalo(alternateTintButtonImage(button), tint, true);
    if (!image.isNull())
        setAlternateImage(button, QIcon(QPixmap::fromImage(image)));
}

void generateAlternateImage(QAbstractButton *button)
{
    generateAlternateImageWithTintColor(button, QColor(10, 127, 251));
}

void generateWhiteAlternateImage(QAbstractButton *button)
{
    generateAlternateImageWithTintColor(button, QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.85f));
}

void generateWhiteImage(QAbstractButton *button)
{
    const QImage image = generateImageWithTintColor(button, QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.85f));
    // The new icon is the source for later tints, so an alternate image meant to come from the
    // original picture must be generated before this.
    if (!image.isNull())
        button->setIcon(QIcon(QPixmap::fromImage(image)));
}

void generateBlackImage(QAbstractButton *button)
{
    const QImage image = generateImageWithTintColor(button, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.25f));
    if (!image.isNull())
        button->setIcon(QIcon(QPixmap::fromImage(image)));
}
