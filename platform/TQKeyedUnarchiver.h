#pragma once

#include "platform/TQCodingClass.h"
#include "platform/TQCodingObject.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

// Reads an archive written by TQKeyedArchiver. Only the allowed classes are
// instantiated: a name outside the set, an object of the wrong kind, a broken
// reference or malformed data sets error() and makes the object reads answer
// null, so the whole decode fails cleanly. Values under absent keys (or of
// another kind) read as zero, NO, an empty string or null.
class TQKeyedUnarchiver
{
public:
    TQKeyedUnarchiver(const QByteArray &data, TQCodingClassList allowedClasses);
    // A decode that failed lets go of what it made (releaseDecodedObjects).
    ~TQKeyedUnarchiver();
    TQKeyedUnarchiver(const TQKeyedUnarchiver &) = delete;
    TQKeyedUnarchiver &operator=(const TQKeyedUnarchiver &) = delete;

    bool hasError() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    // Lets a class refuse what it read (a value out of its range, say).
    void failWithError(const QString &message);
    // For a reader that refuses the objects it decoded (their shape, say):
    // each object this archive made lets go of the others it holds, once,
    // while the unarchiver still holds them all, so none is freed while the
    // others are let go of, and objects in a loop are freed with the unarchiver.
    void releaseDecodedObjects();

    bool containsValueForKey(const QString &key) const;
    bool decodeBoolForKey(const QString &key) const;
    qint32 decodeInt32ForKey(const QString &key) const;
    qint64 decodeInt64ForKey(const QString &key) const;
    double decodeDoubleForKey(const QString &key) const;
    QString decodeStringForKey(const QString &key) const;
    QByteArray decodeDataForKey(const QString &key) const;
    QCborValue decodeValueForKey(const QString &key) const;
    QVariant decodeVariantForKey(const QString &key) const;

    template <class T>
    std::shared_ptr<T> decodeObjectOfClass(const QString &key)
    {
        return objectForReference<T>(decodeValueForKey(key));
    }

    // Entries that are not objects of the class fail the decode.
    template <class T>
    std::vector<std::shared_ptr<T>> decodeArrayOfObjectsOfClass(const QString &key)
    {
        std::vector<std::shared_ptr<T>> objects;
        const QCborValue value = decodeValueForKey(key);
        if (!value.isArray())
            return objects;
        const QCborArray array = value.toArray();
        objects.reserve(size_t(array.size()));
        for (const QCborValue &element : array) {
            std::shared_ptr<T> object = objectForReference<T>(element);
            if (hasError())
                return {};
            if (object)
                objects.push_back(std::move(object));
        }
        return objects;
    }

    template <class T>
    std::shared_ptr<T> objectForReference(const QCborValue &reference)
    {
        std::shared_ptr<TQCodingObject> object = decodeReference(reference);
        if (!object)
            return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (!typed) {
            failWithError(QStringLiteral("object of class %1 is not of the expected kind").arg(object->codingClassName()));
            return nullptr;
        }
        return typed;
    }

    // The root object of the archive, when it is of the class and the decode succeeded.
    template <class T>
    std::shared_ptr<T> decodeRootObject()
    {
        std::shared_ptr<T> root = decodeObjectOfClass<T>(QStringLiteral("root"));
        return hasError() ? nullptr : root;
    }

    // The CBOR value of data that parses whole; none for data with any fault
    // (what Qt returns for a damaged container can be inconsistent, and even
    // reading a key of it can crash). Every reader of stored CBOR starts here.
    static std::optional<QCborValue> cborValueWithData(const QByteArray &data);

    template <class T>
    static std::shared_ptr<T> unarchivedObjectOfClass(const QByteArray &data, TQCodingClassList allowedClasses,
                                                      QString *error = nullptr)
    {
        TQKeyedUnarchiver unarchiver(data, std::move(allowedClasses));
        std::shared_ptr<T> root = unarchiver.decodeRootObject<T>();
        if (error != nullptr)
            *error = unarchiver.error();
        return root;
    }

private:
    static constexpr int kMaximumNesting = 256;

    std::shared_ptr<TQCodingObject> decodeReference(const QCborValue &reference);
    const TQCodingClass *allowedClassNamed(const QString &name) const;
    QCborValue currentValue(const QString &key) const;

    QString m_error;
    TQCodingClassList m_allowedClasses;
    QCborArray m_objects;
    QHash<qint64, std::shared_ptr<TQCodingObject>> m_decoded;
    std::vector<QCborMap> m_objectStack;
};
