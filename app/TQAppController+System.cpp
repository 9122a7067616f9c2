// Versions, settings, folders, modifier keys and haptics.
#include "app/TQAppController.h"

#include "platform/TQUserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOperatingSystemVersion>
#include <QSysInfo>

#include <algorithm>

#ifndef TQ_PROGRAM_VERSION
#error "TQ_PROGRAM_VERSION must come from the build (the project's version)"
#endif

namespace {

bool modifierHeld(Qt::KeyboardModifier modifier)
{
    // Without an application object there is no window system to ask, so no key counts as held.
    if (qGuiApp == nullptr)
        return false;
    // Asks the window system for the present state instead of using the one from the last event,
    // so the answer holds even when no key event has been delivered.
    return QGuiApplication::queryKeyboardModifiers().testFlag(modifier);
}

// Qt gives -1 for a part it does not know, and the clamp turns that into zero: 14, -1, -1 reads
// "14.0.0".
QString versionString(long major, long minor, long patch)
{
    return QString::asprintf("%ld.%ld.%ld", std::max(0L, major), std::max(0L, minor), std::max(0L, patch));
}

} // namespace

bool isOptionKeyDown()
{
    return modifierHeld(Qt::AltModifier);
}

bool isShiftKeyDown()
{
    return modifierHeld(Qt::ShiftModifier);
}

// On macOS Qt reports the Control key as Meta and the Command key as Control, which explains the
// crossed names. On other systems this one answers to the Meta key and isCommandKeyDown to Ctrl.
bool isControlKeyDown()
{
    return modifierHeld(Qt::MetaModifier);
}

bool isCommandKeyDown()
{
    return modifierHeld(Qt::ControlModifier);
}

// Qt knows the version of the systems it names; on Linux the distribution's
// own version number stands in ("12" reads 12.0.0).
QString TQAppController::systemVersionString()
{
    const QOperatingSystemVersion system = QOperatingSystemVersion::current();
    // A negative major version is Qt's sign for a system it does not name, and leads to the
    // fallback below.
    if (system.majorVersion() >= 0)
        return versionString(system.majorVersion(), system.minorVersion(), system.microVersion());

    // "22.04" splits into "22" and "04" and reads 22.4.0.
    const QStringList parts = QSysInfo::productVersion().split(QLatin1Char('.'));
    long numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool ok = false;
        const long number = parts[i].toLong(&ok);
        // Reading stops at the first part that is not a number, and the rest stay zero: "9.x.3"
        // gives 9.0.0.
        if (!ok)
            break;
        numbers[i] = number;
    }
    return versionString(numbers[0], numbers[1], numbers[2]);
}

QString TQAppController::programVersionString()
{
    // QStringLiteral works at compile time, so the macro has to expand to a string literal.
    return QStringLiteral(TQ_PROGRAM_VERSION);
}

// No haptic feedback device is reachable from a Linux desktop program.
void TQAppController::performHapticFeedbackPattern(qint64 pattern)
{
    Q_UNUSED(pattern);
}

QVariantMap TQAppController::userDefaultsForKeys(const QStringList &keys)
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    QVariantMap values;
    for (const QString &key : keys) {
        const QVariant value = defaults.objectForKey(key);
        // Keys without a value are left out, so the map can be smaller than the list of keys.
        if (value.isValid())
            values.insert(key, value);
    }
    return values;
}

std::optional<QList<QUrl>> TQAppController::directoryContentsWithURL(const QUrl &folder)
{
    // An empty optional means the folder could not be listed; an empty folder gives an empty list.
    if (!folder.isLocalFile())
        return std::nullopt;
    const QFileInfo info(folder.toLocalFile());
    // On Unix, listing a folder takes read permission and reaching its items takes execute
    // permission, so both are required.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return std::nullopt;
    // Hidden items are left out; nothing below the folder's own items is read.
    const QFileInfoList entries = QDir(info.absoluteFilePath())
                                      .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    QList<QUrl> contents;
    contents.reserve(entries.size());
    for (const QFileInfo &entry : entries)
        contents.append(QUrl::fromLocalFile(entry.absoluteFilePath()));
    return contents;
}

std::optional<QList<QUrl>> TQAppController::arrayOfFileURLsInDirectoryURL(const QUrl &folder)
{
    std::optional<QList<QUrl>> contents = directoryContentsWithURL(folder);
    if (!contents || contents->isEmpty())
        return std::nullopt;
    // The listing is sorted by name, so a, b, c comes back as c, b, a. Here an empty folder also
    // gives an empty optional.
    std::reverse(contents->begin(), contents->end());
    return contents;
}

// A link to a folder is not itself a folder.
bool TQAppController::isDirectoryURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    // isDir follows links, so the link has to be ruled out separately.
    return info.isDir() && !info.isSymLink();
}
