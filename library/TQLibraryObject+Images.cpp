// The thumbnails and icons of library objects.
#include "library/TQLibraryObject.h"

#include "document/TQFileImporter.h"
#include "library/TQSystemIcons.h"
#include "library/filePreview.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Degrees to radians with the factor the stack geometry was drawn with.
constexpr double kRadiansPerDegree = 0.0174532925199;
// Bounds the drawing work for long lists: images from the seventh on are not painted, though they
// still count towards the scale.
constexpr int kMaximumStackedCards = 6;

double sinDegrees(double degrees)
{
    return std::sin(degrees * kRadiansPerDegree);
}

double cosDegrees(double degrees)
{
    return std::cos(degrees * kRadiansPerDegree);
}

// A new QImage has undefined pixels, so without the fill the areas no card covers would show
// leftover memory.
QImage transparentImageOfSize(const QSize &size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

// The geometry is worked out with the origin at the bottom left, y up; the
// rectangle is turned over for the painter, whose y runs down.
QRectF flippedRect(double x, double y, double width, double height, double canvasHeight)
{
    return QRectF(x, canvasHeight - y - height, width, height);
}

// The preview list rotated to start at the index.
QList<QImage> rotatedToStartAt(const QList<QImage> &images, qsizetype start)
{
    return images.mid(start) + images.mid(0, start);
}

} // namespace

// The tests run from specific to general and the first match wins. Objects with children or
// without a URL get the folder icon before any file is touched. The last resort is to load the
// file as a picture, which gives a null image if it is not one.
QImage TQLibraryObject::iconImage() const
{
    const QUrl url = fileURL();
    if (!isLeaf() || url.isEmpty())
        return TQSystemIcons::folderIcon();
    if (isPDF())
        return filePreview::previewImageForFileAtPath_outputSize_useIconDesign(url.toLocalFile(), 300, 300, false);
    if (isImage())
        return QImage(url.toLocalFile());
    if (isHTML()) {
        const QImage icon = TQSystemIcons::iconForFileType(url);
        return icon.isNull() ? TQSystemIcons::networkIcon() : icon;
    }
    if (const std::shared_ptr<TQFileImporter> importer = TQFileImporter::importerForURL(url))
        return importer->iconImage();
    return QImage(url.toLocalFile());
}

QImage TQLibraryObject::folderImage() const
{
    const QImage own = image();
    // A null thumbnail must return here, since a painter cannot work on a canvas of zero size.
    if (own.isNull() || isLeaf())
        return own;
    const double w = own.width();
    const double h = own.height();
    QImage canvas = transparentImageOfSize(own.size());
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, w, h), TQSystemIcons::folderIcon(own.size()));
    // Measured from the bottom left. On a 100 by 100 canvas the thumbnail covers 30 to 70 across
    // and, once turned over, 35 to 75 down from the top.
    painter.drawImage(flippedRect(0.3 * w, 0.25 * h, 0.4 * w, 0.4 * h, h), own);
    painter.end();
    return canvas;
}

QImage TQLibraryObject::documentThumbnailWithFrameIndex(qint64 index) const
{
    if (!isMultiStructure())
        return QImage();
    const QImage thumbnail = image();
    const QList<QImage> previews = images().value_or(QList<QImage>());
    if (index <= 0 || previews.isEmpty())
        return thumbnail;
    // An index past the end stops at the last preview. With five previews, index 7 becomes 4 and
    // the stack order is 4, 0, 1, 2, 3. With a single preview the start is 0, and the stored
    // thumbnail is used.
    const qsizetype start = std::min<qsizetype>(index, previews.size() - 1);
    if (start == 0)
        return thumbnail;
    return documentThumbnailWithImageArray(rotatedToStartAt(previews, start));
}

// Draws the images as a receding stack on a canvas the size of the first one; the others are
// stretched to their cards. Image 0 is the front card, centred on the bottom edge.
QImage TQLibraryObject::documentThumbnailWithImageArray(const QList<QImage> &images)
{
    if (images.isEmpty())
        return QImage();
    if (images.size() == 1)
        return images.front();

    const qsizetype n = images.size();
    const double W = images.front().width();
    const double H = images.front().height();
    // More cards need more headroom, so the front card shrinks: 0.93 of the canvas for two images,
    // 0.8325 for five and 0.8 from six on.
    const double s = n > 5 ? 0.8 : 0.995 - 0.0325 * double(n);
    const double g = s * H;
    const double f = 0.5 * s * H;
    const double S45 = sinDegrees(45.0);
    const double C45 = cosDegrees(45.0);
    const double S135 = sinDegrees(135.0);
    const double phi = std::asin(f * S135 / std::sqrt(2.0 * f * g * S45 + f * f + g * g));
    const double T = std::tan(phi * 180.0 / M_PI * kRadiansPerDegree);

    QImage canvas = transparentImageOfSize(images.front().size());
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const qsizetype drawn = std::min<qsizetype>(n, kMaximumStackedCards);
    // Runs from the back card to the front one, so that nearer cards cover those behind them.
    for (qsizetype m = drawn - 1; m >= 0; --m) {
        const double o = g + 0.14 * H * s * double(m);
        const double d = o - g;
        const double tau = std::atan((g * S45 - f) / (g * C45 + d)) * 180.0 / M_PI;
        // Since o is g times (1 + 0.14 m), the scale depends only on the position: 1 for the front
        // card, about 0.877 for the next and 0.588 for the sixth. For the front card d is 0, so
        // its lift is 0 too.
        const double r = g / o;
        const double width = W * s * r;
        const double height = r * g;
        const double lift =
            (g / (std::abs(T * (g - f * S45)) + f * C45)) * (sinDegrees(tau) * d / sinDegrees(135.0 - tau));
        const QRectF card = flippedRect((W - width) / 2.0, g + lift - height, width, height, H);
        painter.drawImage(card, images[m]);
        // The outline thins with the card: one pixel for the front card of a 1024 pixel wide
        // canvas, a quarter of that at 256.
        painter.setPen(QPen(Qt::darkGray, width / (1024.0 * s)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(card);
    }
    // Painting must end before the canvas is handed back, because the painter still refers to it
    // until then.
    painter.end();
    return canvas;
}
