/*
 * Resolves names to absolute paths and loaded images in three steps: the image lookup asks the
 * path lookup, which asks for the folder. A folder set by the caller wins over the searched one.
 * When a step finds nothing, the empty string passes up and ends as a null image. One mutex guards
 * the folder, a second the image cache.
 */
#include "platform/TQResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace {

std::mutex &resourcesMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString &overridePath()
{
    static QString path;
    return path;
}

QString executableFolder()
{
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString searchResourcesFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("TQ_RESOURCES_DIR");
    if (!fromEnvironment.isEmpty() && QFileInfo(fromEnvironment).isDir())
        return QFileInfo(fromEnvironment).absoluteFilePath();

    // Beside the executable, or a few folders up for tests and tools that live
    // in subfolders of the build tree.
    QDir folder(executableFolder());
    // Tries the executable's folder and up to three parents: from /b/tests/unit it looks for
    // /b/tests/unit/resources, /b/tests/resources, /b/resources, then /resources.
    for (int level = 0; level < 4; ++level) {
        const QString candidate = folder.absoluteFilePath(QStringLiteral("resources"));
        if (QFileInfo(candidate).isDir())
            return QFileInfo(candidate).absoluteFilePath();
        if (!folder.cdUp())
            break;
    }
    return QString();
}

} // namespace

QString TQResources::resourcesPath()
{
    std::lock_guard lock(resourcesMutex());
    if (!overridePath().isEmpty())
        return overridePath();
    // The search runs once per process and its result is kept even when empty, so later changes to
    // the environment or the disk go unnoticed; only the override still takes effect.
    static const QString found = searchResourcesFolder();
    return found;
}

QString TQResources::pathForResource(const QString &relativePath)
{
    const QString folder = resourcesPath();
    if (folder.isEmpty())
        return QString();
    const QString path = QDir(folder).absoluteFilePath(relativePath);
    return QFileInfo::exists(path) ? path : QString();
}

void TQResources::setResourcesPath(const QString &path)
{
    std::lock_guard lock(resourcesMutex());
    overridePath() = path;
}

QImage TQResources::imageNamed(const QString &name)
{
    static std::mutex cacheMutex;
    static QHash<QString, QImage> cache;
    const QString path = pathForResource(QStringLiteral("images/%1.png").arg(name));
    if (path.isEmpty())
        return QImage();
    std::lock_guard lock(cacheMutex);
    // Keyed by absolute path, so pictures of the same name from two folders stay apart after the
    // override changes.
    auto found = cache.constFind(path);
    if (found == cache.constEnd())
        found = cache.insert(path, QImage(path));
    return *found;
}
