#pragma once

// Looks inside keyed archives written by TQKeyedArchiver, for tests of what an
// archive holds and of how a decoder meets a damaged one.

#include "platform/TQKeyedArchiver.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QString>
#include <QStringList>

#include <functional>

// The stored object of the class (the first one), as its map of keys.
inline QCborMap archivedObjectOfClass(const QByteArray &archive, const QString &className)
{
    const QCborArray objects = QCborValue::fromCbor(archive).toMap().value(QStringLiteral("$objects")).toArray();
    for (const QCborValue &object : objects) {
        if (object.isMap() && object.toMap().value(QStringLiteral("$class")).toString() == className)
            return object.toMap();
    }
    return QCborMap();
}

// Its keys in the order written, without the class entry.
inline QStringList archivedKeysOfClass(const QByteArray &archive, const QString &className)
{
    QStringList keys;
    const QCborMap object = archivedObjectOfClass(archive, className);
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.key().toString() != QStringLiteral("$class"))
            keys.append(it.key().toString());
    }
    return keys;
}

// The archive with the stored object of the class changed by `edit`.
inline QByteArray archiveWithObjectOfClassEdited(const QByteArray &archive, const QString &className,
                                                 const std::function<void(QCborMap &)> &edit)
{
    QCborMap top = QCborValue::fromCbor(archive).toMap();
    QCborArray objects = top.value(QStringLiteral("$objects")).toArray();
    for (qsizetype i = 0; i < objects.size(); ++i) {
        QCborMap object = objects.at(i).toMap();
        if (objects.at(i).isMap() && object.value(QStringLiteral("$class")).toString() == className) {
            edit(object);
            objects[i] = object;
            break;
        }
    }
    top.insert(QStringLiteral("$objects"), objects);
    return QCborValue(top).toCbor();
}

// A reference to the archive's object of that number (0 is none).
inline QCborValue archiveReference(qint64 id)
{
    return QCborValue(QCborTag(TQKeyedArchiver::kObjectReferenceTag), id);
}

// An archive made by hand, as another program could write one: the list is
// the archive's objects, the null object 0 first; object 1 is the root.
inline QByteArray handMadeArchive(const QCborArray &objects)
{
    QCborMap top;
    top.insert(QStringLiteral("$archiver"), QStringLiteral("TQKeyedArchiver"));
    top.insert(QStringLiteral("$version"), 1);
    top.insert(QStringLiteral("$top"), QCborMap{{QStringLiteral("root"), archiveReference(1)}});
    top.insert(QStringLiteral("$objects"), objects);
    return QCborValue(top).toCbor();
}
