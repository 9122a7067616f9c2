#pragma once

#include <QImage>
#include <QSize>
#include <QUrl>

// The desktop's stock icons the library shows for folders, web pages and files
// it cannot preview, from the icon theme; where the theme has none (a bare
// desktop, the offscreen platform) a plain drawn stand-in, so callers always
// get a picture.
class TQSystemIcons
{
public:
    static constexpr int kDefaultIconSize = 128;

    static QImage folderIcon(const QSize &size = QSize(kDefaultIconSize, kDefaultIconSize));
    // The user's home, for the root of the library.
    static QImage homeIcon(const QSize &size = QSize(kDefaultIconSize, kDefaultIconSize));
    static QImage networkIcon(const QSize &size = QSize(kDefaultIconSize, kDefaultIconSize));
    // The icon for the file's type; a folder or a blank page where the theme
    // has none.
    static QImage fileIcon(const QUrl &url, const QSize &size = QSize(kDefaultIconSize, kDefaultIconSize));
    // The theme's icon for the file's content type; null when the theme has none.
    static QImage iconForFileType(const QUrl &url, const QSize &size = QSize(kDefaultIconSize, kDefaultIconSize));
};
