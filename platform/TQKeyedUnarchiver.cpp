/*
 * Rebuilds the object graph from a keyed archive, creating objects only when a reference to them
 * is read. The constructor checks the envelope and puts the top-level map on a stack; the typed
 * decode methods read keys from the map at its back. decodeReference turns an id into an object,
 * pushing that object's map while initWithCoder runs, so nested references recurse through it.
 * Objects are remembered by id, which makes shared references yield one instance. The first error
 * is kept, and from then on references decode as null.
 */
#include "platform/TQKeyedUnarchiver.h"

#include "platform/TQKeyedArchiver.h"

#include <QCborParserError>

#include <utility>

TQKeyedUnarchiver::TQKeyedUnarchiver(const QByteArray &data, TQCodingClassList allowedClasses)
    : m_allowedClasses(std::move(allowedClasses))
{
    const std::optional<QCborValue> archive = cborValueWithData(data);
    if (!archive || !archive->isMap()) {
        failWithError(QStringLiteral("the data is not a keyed archive"));
        // An empty map keeps the stack non-empty, so reads after a failure find no keys instead of
        // calling back() on an empty vector.
        m_objectStack.emplace_back();
        return;
    }
    const QCborMap map = archive->toMap();
    if (map.value(QStringLiteral("$archiver")).toString() != QLatin1String("TQKeyedArchiver")
        || !map.value(QStringLiteral("$objects")).isArray()) {
        failWithError(QStringLiteral("the data is not a keyed archive"));
        m_objectStack.emplace_back();
        return;
    }
    m_objects = map.value(QStringLiteral("$objects")).toArray();
    m_objectStack.push_back(map.value(QStringLiteral("$top")).toMap());
}

std::optional<QCborValue> TQKeyedUnarchiver::cborValueWithData(const QByteArray &data)
{
    QCborParserError parseError;
    QCborValue value = QCborValue::fromCbor(data, &parseError);
    if (parseError.error != QCborError::NoError)
        return std::nullopt;
    return value;
}

TQKeyedUnarchiver::~TQKeyedUnarchiver()
{
    // After a failure the partial graph may contain loops of strong references, which dropping
    // m_decoded alone would not free. After a success the links are left intact for whoever holds
    // the objects.
    if (hasError())
        releaseDecodedObjects();
}

void TQKeyedUnarchiver::releaseDecodedObjects()
{
    // m_decoded still owns every object during the loop, so none is destroyed while another lets
    // go of it.
    for (const std::shared_ptr<TQCodingObject> &object : std::as_const(m_decoded))
        object->releaseDecodedReferences();
}

void TQKeyedUnarchiver::failWithError(const QString &message)
{
    // Later failures are often consequences of the first, so only the first message is kept.
    if (m_error.isEmpty())
        m_error = message;
}

const TQCodingClass *TQKeyedUnarchiver::allowedClassNamed(const QString &name) const
{
    for (const TQCodingClass &codingClass : m_allowedClasses) {
        if (codingClass.name == name)
            return &codingClass;
    }
    return nullptr;
}

QCborValue TQKeyedUnarchiver::currentValue(const QString &key) const
{
    // A missing key gives an undefined value, which the typed decoders turn into false, 0 or an
    // empty result.
    return m_objectStack.back().value(key);
}

bool TQKeyedUnarchiver::containsValueForKey(const QString &key) const
{
    return m_objectStack.back().contains(key);
}

bool TQKeyedUnarchiver::decodeBoolForKey(const QString &key) const
{
    const QCborValue value = currentValue(key);
    if (value.isBool())
        return value.toBool();
    if (value.isInteger())
        return value.toInteger() != 0;
    if (value.isDouble())
        return value.toDouble() != 0.0;
    return false;
}

qint32 TQKeyedUnarchiver::decodeInt32ForKey(const QString &key) const
{
    return qint32(decodeInt64ForKey(key));
}

qint64 TQKeyedUnarchiver::decodeInt64ForKey(const QString &key) const
{
    const QCborValue value = currentValue(key);
    if (value.isInteger())
        return value.toInteger();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Converting a double outside the qint64 range is undefined behaviour. The limit lies just
        // below 2^63 (about 9.22e18), and infinities and NaN give 0. Fractions are cut toward
        // zero, so -2.7 becomes -2.
        if (std::isfinite(number) && std::fabs(number) < 9.2e18)
            return qint64(number);
        return 0;
    }
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    return 0;
}

double TQKeyedUnarchiver::decodeDoubleForKey(const QString &key) const
{
    const QCborValue value = currentValue(key);
    if (value.isDouble())
        return value.toDouble();
    if (value.isInteger())
        return double(value.toInteger());
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    return 0.0;
}

QString TQKeyedUnarchiver::decodeStringForKey(const QString &key) const
{
    const QCborValue value = currentValue(key);
    return value.isString() ? value.toString() : QString();
}

QByteArray TQKeyedUnarchiver::decodeDataForKey(const QString &key) const
{
    const QCborValue value = currentValue(key);
    return value.isByteArray() ? value.toByteArray() : QByteArray();
}

QCborValue TQKeyedUnarchiver::decodeValueForKey(const QString &key) const
{
    return currentValue(key);
}

QVariant TQKeyedUnarchiver::decodeVariantForKey(const QString &key) const
{
    const QCborValue value = currentValue(key);
    return value.isUndefined() ? QVariant() : value.toVariant();
}

std::shared_ptr<TQCodingObject> TQKeyedUnarchiver::decodeReference(const QCborValue &reference)
{
    // A missing key or a plain null is an absent object, not an error, while any other untagged
    // value fails below.
    if (hasError() || reference.isUndefined() || reference.isNull())
        return nullptr;
    if (!reference.isTag() || reference.tag() != QCborTag(TQKeyedArchiver::kObjectReferenceTag)
        || !reference.taggedValue().isInteger()) {
        failWithError(QStringLiteral("a value that is not an object reference was read as an object"));
        return nullptr;
    }
    const qint64 id = reference.taggedValue().toInteger();
    if (id == 0)
        return nullptr;
    // Slot 0 is the null entry, so with three entries in m_objects the ids 1 and 2 are usable and
    // 3 is refused.
    if (id < 0 || id >= m_objects.size()) {
        failWithError(QStringLiteral("object reference %1 is out of range").arg(id));
        return nullptr;
    }
    // The object found may still be in the middle of its own initWithCoder when the reference
    // closes a cycle, so its fields may not all be filled yet.
    auto decoded = m_decoded.constFind(id);
    if (decoded != m_decoded.constEnd())
        return *decoded;

    // Each level of nesting recurses through initWithCoder, so this bounds the call stack. The
    // top-level map counts as one entry, so an object read from it is checked at size 1. Objects
    // already decoded returned above and are not limited.
    if (m_objectStack.size() > size_t(kMaximumNesting)) {
        failWithError(QStringLiteral("objects are nested too deeply"));
        return nullptr;
    }
    // An entry that is not a map becomes an empty one here and is then refused for having no
    // class.
    const QCborMap map = m_objects.at(id).toMap();
    const QString className = map.value(QStringLiteral("$class")).toString();
    const TQCodingClass *codingClass = allowedClassNamed(className);
    if (codingClass == nullptr) {
        failWithError(className.isEmpty() ? QStringLiteral("object %1 has no class").arg(id)
                                          : QStringLiteral("class %1 is not allowed here").arg(className));
        return nullptr;
    }
    std::shared_ptr<TQCodingObject> object = codingClass->make();
    // Registered before its contents, so references back to it resolve to it.
    m_decoded.insert(id, object);
    m_objectStack.push_back(map);
    object->initWithCoder(*this);
    m_objectStack.pop_back();
    // An error raised while the contents were read makes this object null for the caller too, but
    // it stays in m_decoded so that its references can be released.
    return hasError() ? nullptr : object;
}
