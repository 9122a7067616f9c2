#pragma once

#include <QImage>
#include <QString>

// Finds the program's resources folder (shaders, element tables, the structure
// library, images, interface files). It sits beside the executable in the build
// tree and in an installed tree; the environment variable TQ_RESOURCES_DIR
// overrides the search.
class TQResources
{
public:
    // Absolute path of the resources folder, empty when none is found.
    static QString resourcesPath();
    // Absolute path of an item inside it, empty when the item does not exist.
    static QString pathForResource(const QString &relativePath);

    // The picture "images/<name>.png" of the resources folder, loaded once and
    // kept; a null image when there is none.
    static QImage imageNamed(const QString &name);

    // Replaces the folder found by the search (tests, tools); empty restores it.
    static void setResourcesPath(const QString &path);
};
