#pragma once

#include <QString>
#include <QVariantMap>

// One posted notice: its name, the object that posted it (compared by identity,
// may be null) and optional details.
struct TQNotification {
    QString name;
    const void *object = nullptr;
    QVariantMap userInfo;
};
