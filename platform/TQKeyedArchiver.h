#pragma once

#include "platform/TQCodingObject.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// Writes a graph of coding objects as a keyed archive (CBOR). Every object is
// written once, under an id; each further reference, strong or weak, names the
// id, so shared objects and back references decode to one object. A weak
// (conditional) reference survives only when the archive holds the object
// strongly somewhere else; otherwise it decodes as null.
//
// Layout: { "$archiver": "TQKeyedArchiver", "$version": 1,
//           "$top": { "root": ref }, "$objects": [ null, {"$class": name, key: value...}, ... ] }
// where a ref is the id wrapped in tag kObjectReferenceTag and id 0 is null.
class TQKeyedArchiver
{
public:
    static constexpr quint64 kObjectReferenceTag = 0x7471;

    TQKeyedArchiver();

    void encodeBool(bool value, const QString &key);
    void encodeInt32(qint32 value, const QString &key);
    void encodeInt64(qint64 value, const QString &key);
    void encodeDouble(double value, const QString &key);
    void encodeString(const QString &value, const QString &key);
    void encodeData(const QByteArray &value, const QString &key);
    // Plain values: numbers, strings, data, and arrays or maps of them (also refs).
    void encodeValue(const QCborValue &value, const QString &key);
    void encodeVariant(const QVariant &value, const QString &key);

    void encodeObject(const std::shared_ptr<const TQCodingObject> &object, const QString &key);
    void encodeConditionalObject(const std::weak_ptr<const TQCodingObject> &object, const QString &key);

    template <class T>
    void encodeObjectArray(const std::vector<std::shared_ptr<T>> &objects, const QString &key)
    {
        QCborArray array;
        for (const auto &object : objects)
            array.append(referenceToObject(object));
        encodeValue(array, key);
    }

    // References for building nested arrays and maps by hand (faces of atoms, ...).
    QCborValue referenceToObject(const std::shared_ptr<const TQCodingObject> &object);
    QCborValue conditionalReferenceToObject(const std::weak_ptr<const TQCodingObject> &object);

    // Finishes the archive with the given root object (may be null) and returns it.
    QByteArray encodedDataWithRootObject(const std::shared_ptr<const TQCodingObject> &root);

    static QByteArray archivedDataWithRootObject(const std::shared_ptr<const TQCodingObject> &root);

private:
    qint64 idForObject(const TQCodingObject *object);
    QCborMap &currentObject();
    void resolveConditionalReferences(QCborValue &value) const;

    std::vector<QCborValue> m_objects;
    QHash<const TQCodingObject *, qint64> m_ids;
    QSet<qint64> m_stronglyEncoded;
    std::vector<std::shared_ptr<const TQCodingObject>> m_keepAlive;
    std::vector<QCborMap> m_objectStack;
};
