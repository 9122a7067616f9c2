/*
 * Flattens a graph of coding objects into a numbered list in which objects refer to each other by
 * id. An id is the object's slot in m_objects, while a stack of maps tracks which object the
 * encode calls are filling, with the top-level map at the bottom. A strong reference pushes a map,
 * lets the object write itself, then stores the map in its slot. A weak one only reserves an id.
 * Whether that id survives is known only after the root has been encoded, so a last pass over the
 * finished values nulls the ids that were never filled.
 */
#include "platform/TQKeyedArchiver.h"

namespace {

QCborValue referenceValue(qint64 id)
{
    return QCborValue(QCborTag(TQKeyedArchiver::kObjectReferenceTag), QCborValue(id));
}

} // namespace

TQKeyedArchiver::TQKeyedArchiver()
{
    // Occupies slot 0, so real objects get ids from 1 and id 0 can stand for null.
    m_objects.emplace_back(QCborValue::Null);
    m_objectStack.emplace_back(); // the top-level map
}

QCborMap &TQKeyedArchiver::currentObject()
{
    return m_objectStack.back();
}

void TQKeyedArchiver::encodeBool(bool value, const QString &key)
{
    currentObject().insert(key, value);
}

void TQKeyedArchiver::encodeInt32(qint32 value, const QString &key)
{
    currentObject().insert(key, qint64(value));
}

void TQKeyedArchiver::encodeInt64(qint64 value, const QString &key)
{
    currentObject().insert(key, value);
}

void TQKeyedArchiver::encodeDouble(double value, const QString &key)
{
    currentObject().insert(key, value);
}

void TQKeyedArchiver::encodeString(const QString &value, const QString &key)
{
    // CBOR null keeps a null string distinct from an empty one: decodeStringForKey finds no string
    // there and returns a null QString.
    if (value.isNull())
        currentObject().insert(key, QCborValue(QCborValue::Null));
    else
        currentObject().insert(key, value);
}

void TQKeyedArchiver::encodeData(const QByteArray &value, const QString &key)
{
    currentObject().insert(key, value);
}

void TQKeyedArchiver::encodeValue(const QCborValue &value, const QString &key)
{
    currentObject().insert(key, value);
}

void TQKeyedArchiver::encodeVariant(const QVariant &value, const QString &key)
{
    currentObject().insert(key, QCborValue::fromVariant(value));
}

void TQKeyedArchiver::encodeObject(const std::shared_ptr<const TQCodingObject> &object, const QString &key)
{
    // Encoding the object may push onto the stack; take the reference first.
    const QCborValue reference = referenceToObject(object);
    currentObject().insert(key, reference);
}

void TQKeyedArchiver::encodeConditionalObject(const std::weak_ptr<const TQCodingObject> &object, const QString &key)
{
    const QCborValue reference = conditionalReferenceToObject(object);
    currentObject().insert(key, reference);
}

qint64 TQKeyedArchiver::idForObject(const TQCodingObject *object)
{
    auto found = m_ids.constFind(object);
    if (found != m_ids.constEnd())
        return *found;
    // The new id is the current length, so the slot must be appended right after. It stays null
    // unless the object is later encoded strongly.
    const qint64 id = qint64(m_objects.size());
    m_objects.emplace_back(QCborValue::Null);
    m_ids.insert(object, id);
    return id;
}

QCborValue TQKeyedArchiver::referenceToObject(const std::shared_ptr<const TQCodingObject> &object)
{
    if (!object)
        return referenceValue(0);
    const qint64 id = idForObject(object.get());
    if (m_stronglyEncoded.contains(id))
        return referenceValue(id);
    // Marked before encoding, so a cycle back to this object ends in a reference.
    m_stronglyEncoded.insert(id);
    m_keepAlive.push_back(object);
    QCborMap map;
    // The class name shares the map with the object's own keys, so an encodeWithCoder that wrote
    // "$class" would replace it.
    map.insert(QStringLiteral("$class"), object->codingClassName());
    m_objectStack.push_back(map);
    object->encodeWithCoder(*this);
    // Nested objects have popped their maps by now, so the back is this object's again. The slot
    // is found by id because m_objects may have grown and moved meanwhile.
    m_objects[size_t(id)] = m_objectStack.back();
    m_objectStack.pop_back();
    return referenceValue(id);
}

QCborValue TQKeyedArchiver::conditionalReferenceToObject(const std::weak_ptr<const TQCodingObject> &object)
{
    const std::shared_ptr<const TQCodingObject> strong = object.lock();
    if (!strong)
        return referenceValue(0);
    // Kept alive so its address cannot be reused by another object while archiving.
    m_keepAlive.push_back(strong);
    return referenceValue(idForObject(strong.get()));
}

void TQKeyedArchiver::resolveConditionalReferences(QCborValue &value) const
{
    if (value.isTag() && value.tag() == QCborTag(kObjectReferenceTag)) {
        // For example, if object 1 refers weakly to object 2 and nothing encodes 2 strongly, the
        // reference becomes 0 and slot 2 stays null, so no other id shifts.
        if (!m_stronglyEncoded.contains(value.taggedValue().toInteger()))
            value = referenceValue(0);
        return;
    }
    if (value.isArray()) {
        QCborArray array = value.toArray();
        for (qsizetype index = 0; index < array.size(); ++index) {
            QCborValue element = array.at(index);
            resolveConditionalReferences(element);
            // The element is a copy, so the resolved value has to be written back, as the whole
            // array is below.
            array[index] = element;
        }
        value = array;
    } else if (value.isMap()) {
        QCborMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            QCborValue element = it.value();
            resolveConditionalReferences(element);
            it.value() = element;
        }
        value = map;
    }
}

QByteArray TQKeyedArchiver::encodedDataWithRootObject(const std::shared_ptr<const TQCodingObject> &root)
{
    // Must run first: it encodes everything reachable from the root, which completes
    // m_stronglyEncoded before any reference is resolved.
    const QCborValue rootReference = referenceToObject(root);
    QCborMap top = m_objectStack.front();
    top.insert(QStringLiteral("root"), rootReference);

    QCborArray objects;
    for (QCborValue object : m_objects) {
        resolveConditionalReferences(object);
        objects.append(object);
    }
    QCborValue topValue(top);
    resolveConditionalReferences(topValue);

    QCborMap archive;
    archive.insert(QStringLiteral("$archiver"), QStringLiteral("TQKeyedArchiver"));
    archive.insert(QStringLiteral("$version"), 1);
    archive.insert(QStringLiteral("$top"), topValue);
    archive.insert(QStringLiteral("$objects"), objects);
    return archive.toCborValue().toCbor();
}

QByteArray TQKeyedArchiver::archivedDataWithRootObject(const std::shared_ptr<const TQCodingObject> &root)
{
    TQKeyedArchiver archiver;
    return archiver.encodedDataWithRootObject(root);
}
