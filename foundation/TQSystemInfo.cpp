// Versions, settings and haptics.
#include "foundation/TQSystemInfo.h"

#include "platform/TQUserDefaults.h"

#include <QOperatingSystemVersion>
#include <QSysInfo>

#include <algorithm>

#ifndef TQ_PROGRAM_VERSION
#error "TQ_PROGRAM_VERSION must come from the build (the project's version)"
#endif

namespace {

QString versionString(long major, long minor, long patch)
{
    return QString::asprintf("%ld.%ld.%ld", std::max(0L, major), std::max(0L, minor), std::max(0L, patch));
}

} // namespace

// Qt knows the version of the systems it names; on Linux the distribution's
// own version number stands in ("12" reads 12.0.0).
QString TQSystemInfo::systemVersionString()
{
    const QOperatingSystemVersion system = QOperatingSystemVersion::current();
    if (system.majorVersion() >= 0)
        return versionString(system.majorVersion(), system.minorVersion(), system.microVersion());

    const QStringList parts = QSysInfo::productVersion().split(QLatin1Char('.'));
    long numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool ok = false;
        const long number = parts[i].toLong(&ok);
        if (!ok)
            break;
        numbers[i] = number;
    }
    return versionString(numbers[0], numbers[1], numbers[2]);
}

QString TQSystemInfo::programVersionString()
{
    return QStringLiteral(TQ_PROGRAM_VERSION);
}

// No haptic feedback device is reachable from a Linux desktop program.
void TQSystemInfo::performHapticFeedbackPattern(qint64 pattern)
{
    Q_UNUSED(pattern);
}

QVariantMap TQSystemInfo::userDefaultsForKeys(const QStringList &keys)
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    QVariantMap values;
    for (const QString &key : keys) {
        const QVariant value = defaults.objectForKey(key);
        if (value.isValid())
            values.insert(key, value);
    }
    return values;
}
