#pragma once

#include <QImage>

class QPrinter;

// Prints one picture on one page: at the page's top-left corner, at its own
// size when it fits and scaled down in proportion when it does not, never up.
class TQPrintOperation
{
public:
    TQPrintOperation(const QImage &picture, QPrinter &printInfo);

    const QImage &picture() const { return m_picture; }
    QPrinter &printInfo() const { return m_printInfo; }
    // Where the picture lands on a page of that size (both in the printer's
    // device pixels).
    static QRectF pictureRectForPictureSize_pageSize(QSizeF pictureSize, QSizeF pageSize);
    // False when the printer could not be started.
    bool runOperation();

private:
    QImage m_picture;
    QPrinter &m_printInfo;
};
