#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The system's and the program's versions, settings by key, and haptics.
// Callable from any thread.
class TQSystemInfo
{
public:
    static QString systemVersionString();
    static QString programVersionString();
    static void performHapticFeedbackPattern(qint64 pattern);
    static QVariantMap userDefaultsForKeys(const QStringList &keys);
};
