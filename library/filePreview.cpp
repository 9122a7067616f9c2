/*
 * Makes a small picture of a file by trying its content first and falling back to a desktop icon.
 * The request is bounded to a usable size, the leading bytes choose between the PDF renderer and
 * Qt's image reader, and a null image from either sends control to the icon. Nothing is kept
 * between calls, so each one opens and reads the file again.
 */
#include "library/filePreview.h"

#include "library/TQSystemIcons.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QUrl>

#include <poppler-qt6.h>

#include <algorithm>

namespace {

constexpr double kPointsPerInch = 72.0;
// A page is never rendered larger than this, whatever size is asked.
constexpr int kMaximumThumbnailSide = 4096;

bool startsLikePDF(const QString &path)
{
    QFile file(path);
    // The content decides, not the file name; a file shorter than five bytes simply compares
    // unequal.
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

QSize boundedSize(int width, int height)
{
    return QSize(std::clamp(width, 1, kMaximumThumbnailSide), std::clamp(height, 1, kMaximumThumbnailSide));
}

} // namespace

QImage filePreview::thumbnailOfImageFile(const QString &path, const QSize &size)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return QImage();
    const QSize full = reader.size();
    // Set before reading, so decoders that can scale need not produce the full picture. 4000 x
    // 3000 asked at 256 x 256 gives 256 x 192; expandedTo keeps a very thin picture from reaching
    // a zero side.
    if (full.isValid())
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > size.width() || image.height() > size.height()))
        image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage filePreview::thumbnailOfPDF(const QString &path, const QSize &size)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1)
        return QImage();
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return QImage();
    const QSizeF points = page->pageSizeF();
    if (points.width() <= 0.0 || points.height() <= 0.0)
        return QImage();
    // Page sizes are in points: 612 x 792 at 256 x 256 gives a scale of about 0.323 and 23.3 dots
    // per inch, so roughly 198 x 256 pixels.
    const double scale = std::min(size.width() / points.width(), size.height() / points.height());
    const double resolution = scale * kPointsPerInch;
    return page->renderToImage(resolution, resolution);
}

QImage filePreview::iconDesignOfThumbnail(const QImage &thumbnail, const QSize &size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize inner = thumbnail.size().scaled(size * 0.9, Qt::KeepAspectRatio);
    const QRect page(QPoint((size.width() - inner.width()) / 2, (size.height() - inner.height()) / 2), inner);
    painter.fillRect(page.adjusted(-2, -2, 2, 2), Qt::white);
    painter.drawImage(page, thumbnail);
    painter.setPen(QPen(Qt::gray, 1));
    // A one pixel pen draws one pixel past the rectangle's right and bottom, so 1 here lands on
    // the edge of the area filled with 2.
    painter.drawRect(page.adjusted(-2, -2, 1, 1));
    return canvas;
}

QImage filePreview::previewImageForFileAtPath_outputSize_useIconDesign(const QString &path, int width, int height,
                                                                       bool useIconDesign)
{
    if (path.isEmpty())
        return QImage();
    const QSize size = boundedSize(width, height);
    QImage thumbnail;
    if (QFileInfo(path).isFile())
        thumbnail = startsLikePDF(path) ? thumbnailOfPDF(path, size) : thumbnailOfImageFile(path, size);
    if (!thumbnail.isNull())
        return useIconDesign ? iconDesignOfThumbnail(thumbnail, size) : thumbnail;
    return TQSystemIcons::fileIcon(QUrl::fromLocalFile(path), size);
}
