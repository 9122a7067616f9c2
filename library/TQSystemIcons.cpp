/*
 * Finds pictures for folders, the home, the network and files by asking the icon theme first and
 * painting a simple shape with QPainter when the theme has nothing. A null QImage is the signal
 * between the two steps: themeIcon returns it for an unknown name, iconForFileType passes it on to
 * its caller, and the other public functions replace it with a drawing. No result is kept here, so
 * a caller that needs the same picture often should hold on to it. Theme icons pass through
 * QPixmap, which needs a running QGuiApplication.
 */
#include "library/TQSystemIcons.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

namespace {

QImage themeIcon(const QString &name, const QSize &size)
{
    const QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        return QImage();
    // QIcon may hand back a pixmap smaller than asked for, so a theme icon need not measure
    // exactly `size`, whereas the drawn shapes do.
    return icon.pixmap(size).toImage();
}

QImage transparentCanvas(const QSize &size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; without the fill, noise would show around the shape.
    canvas.fill(Qt::transparent);
    return canvas;
}

// A folder shape: a tab over a body, in the blue of common folder icons.
QImage drawnFolder(const QSize &size)
{
    QImage canvas = transparentCanvas(size);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    // The outline scales with the icon but stays at least one pixel wide: 2 at a width of 128, 1
    // at 64 and below.
    painter.setPen(QPen(QColor(60, 110, 170), std::max(1.0, w / 64.0)));
    painter.setBrush(QColor(110, 170, 230));
    painter.drawRoundedRect(QRectF(0.05 * w, 0.15 * h, 0.4 * w, 0.2 * h), 0.02 * w, 0.02 * w);
    painter.setBrush(QColor(130, 190, 245));
    // Painted after the tab to cover its lower edge. At 128 pixels the tab spans y 19.2 to 44.8
    // and the body starts at 32.
    painter.drawRoundedRect(QRectF(0.05 * w, 0.25 * h, 0.9 * w, 0.6 * h), 0.03 * w, 0.03 * w);
    return canvas;
}

// A globe: a circle with a meridian and the equator.
QImage drawnGlobe(const QSize &size)
{
    QImage canvas = transparentCanvas(size);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds =
        QRectF(QPointF(0, 0), QSizeF(size))
            .adjusted(size.width() * 0.1, size.height() * 0.1, -size.width() * 0.1, -size.height() * 0.1);
    painter.setPen(QPen(QColor(40, 90, 150), std::max(1.0, size.width() / 40.0)));
    painter.setBrush(QColor(150, 200, 240));
    painter.drawEllipse(bounds);
    // The meridian is a narrower ellipse of the same height, filled in the same colour as the
    // disc, so just its outline stands out.
    painter.drawEllipse(bounds.adjusted(bounds.width() * 0.3, 0, -bounds.width() * 0.3, 0));
    painter.drawLine(QPointF(bounds.left(), bounds.center().y()), QPointF(bounds.right(), bounds.center().y()));
    return canvas;
}

// A house: a roof over a square body with a door.
QImage drawnHouse(const QSize &size)
{
    QImage canvas = transparentCanvas(size);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    painter.setPen(QPen(QColor(70, 70, 70), std::max(1.0, w / 40.0)));
    painter.setBrush(QColor(200, 200, 200));
    QPainterPath roof;
    roof.moveTo(0.1 * w, 0.45 * h);
    roof.lineTo(0.5 * w, 0.1 * h);
    roof.lineTo(0.9 * w, 0.45 * h);
    roof.closeSubpath();
    painter.drawPath(roof);
    painter.drawRect(QRectF(0.2 * w, 0.45 * h, 0.6 * w, 0.45 * h));
    painter.setBrush(QColor(70, 70, 70));
    // The door ends on the body's lower edge: 0.62 + 0.28 and 0.45 + 0.45 both give 0.9 of the
    // height.
    painter.drawRect(QRectF(0.43 * w, 0.62 * h, 0.14 * w, 0.28 * h));
    return canvas;
}

// A page with a folded corner.
QImage drawnPage(const QSize &size)
{
    QImage canvas = transparentCanvas(size);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    painter.setPen(QPen(QColor(120, 120, 120), std::max(1.0, w / 64.0)));
    painter.setBrush(Qt::white);
    QPainterPath page;
    page.moveTo(0.2 * w, 0.05 * h);
    page.lineTo(0.65 * w, 0.05 * h);
    page.lineTo(0.8 * w, 0.2 * h);
    page.lineTo(0.8 * w, 0.95 * h);
    page.lineTo(0.2 * w, 0.95 * h);
    page.closeSubpath();
    painter.drawPath(page);
    // These two lines close the triangle at the cut corner, which makes it read as a fold.
    painter.drawLine(QPointF(0.65 * w, 0.05 * h), QPointF(0.65 * w, 0.2 * h));
    painter.drawLine(QPointF(0.65 * w, 0.2 * h), QPointF(0.8 * w, 0.2 * h));
    return canvas;
}

} // namespace

QImage TQSystemIcons::fileIcon(const QUrl &url, const QSize &size)
{
    // Folders are sorted out first so that their fallback is the drawn folder, not the page. A URL
    // that is not a local file yields an empty path, is no folder, and goes on to the lookup by
    // type.
    if (QFileInfo(url.toLocalFile()).isDir())
        return folderIcon(size);
    const QImage icon = iconForFileType(url, size);
    return icon.isNull() ? drawnPage(size) : icon;
}

QImage TQSystemIcons::homeIcon(const QSize &size)
{
    const QImage icon = themeIcon(QStringLiteral("user-home"), size);
    return icon.isNull() ? drawnHouse(size) : icon;
}

QImage TQSystemIcons::folderIcon(const QSize &size)
{
    const QImage icon = themeIcon(QStringLiteral("folder"), size);
    return icon.isNull() ? drawnFolder(size) : icon;
}

QImage TQSystemIcons::networkIcon(const QSize &size)
{
    const QImage icon = themeIcon(QStringLiteral("network-workgroup"), size);
    return icon.isNull() ? drawnGlobe(size) : icon;
}

QImage TQSystemIcons::iconForFileType(const QUrl &url, const QSize &size)
{
    const QMimeType type = QMimeDatabase().mimeTypeForUrl(url);
    const QImage icon = themeIcon(type.iconName(), size);
    // The specific name is tried before the generic one, for example image-png and then
    // image-x-generic; the result is null if both are missing.
    return icon.isNull() ? themeIcon(type.genericIconName(), size) : icon;
}
