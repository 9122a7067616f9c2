#pragma once

#include <QImage>
#include <QString>

// Thumbnails of files the library lists that are not structure documents:
// pictures read at the asked size, the first page of a PDF, and otherwise the
// desktop's icon for the file's type. Keeps no state; safe on any thread.
class filePreview
{
public:
    // Null for an empty path. The thumbnail fits within width x height and
    // keeps its proportions; with the icon design it sits on a page with a
    // frame, as a document icon.
    static QImage previewImageForFileAtPath_outputSize_useIconDesign(const QString &path, int width, int height,
                                                                     bool useIconDesign);

private:
    static QImage thumbnailOfImageFile(const QString &path, const QSize &size);
    static QImage thumbnailOfPDF(const QString &path, const QSize &size);
    static QImage iconDesignOfThumbnail(const QImage &thumbnail, const QSize &size);
};
