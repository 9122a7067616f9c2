/*
 * Paints one image onto a printer page: its size is converted to device pixels, shrunk if needed
 * and drawn in one call. The printer is held by reference and must outlive the operation.
 */
#include "app/TQPrintOperation.h"

#include "platform/TQLog.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

TQPrintOperation::TQPrintOperation(const QImage &picture, QPrinter &printInfo)
    : m_picture(picture), m_printInfo(printInfo)
{
}

QRectF TQPrintOperation::pictureRectForPictureSize_pageSize(QSizeF pictureSize, QSizeF pageSize)
{
    // Keeps the divisions below from meeting a zero size.
    if (pictureSize.isEmpty() || pageSize.isEmpty())
        return QRectF();
    // A 2000 x 1000 picture on a 1000 x 800 page takes min(1, 0.5, 0.8) = 0.5 and becomes 1000 x
    // 500.
    const double scale = std::min({1.0, pageSize.width() / pictureSize.width(), pageSize.height() / pictureSize.height()});
    return QRectF(QPointF(0, 0), pictureSize * scale);
}

bool TQPrintOperation::runOperation()
{
    if (m_picture.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&m_printInfo)) {
        TQLog::processLog(QStringLiteral("TQPrintOperation could not start the printer"));
        return false;
    }
    // The picture's pixels are the printer's points: 72 to the inch.
    const double pointsToDevice = m_printInfo.resolution() / 72.0;
    // At 300 dots per inch, 720 pixels become 3000 device pixels.
    const QSizeF pictureSize = QSizeF(m_picture.size()) * pointsToDevice;
    const QRectF page = m_printInfo.pageLayout().paintRectPixels(m_printInfo.resolution());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRectForPictureSize_pageSize(pictureSize, page.size()), m_picture);
    return painter.end();
}
