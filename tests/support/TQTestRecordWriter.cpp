/*
 * Builds binary test data as a run of records, each a four-byte tag, a 32-bit length and the
 * payload, with numbers in little-endian order. The typed methods encode their value into payload
 * bytes and hand them to addRecord, which supplies the payload's own length and passes on to
 * addRecordDeclaringLength, where the tag is checked. They return the writer itself so that calls
 * can be chained. Lists and nested containers are payloads built from the same byte helpers.
 */
#include "tests/support/TQTestRecordWriter.h"

#include <bit>
#include <stdexcept>

namespace {

// Shifting picks the bytes by value, so the result does not depend on the machine's byte order:
// the 32-bit value 0x01020304 becomes 04 03 02 01. Signed callers cast to unsigned first.
template <class Unsigned>
QByteArray littleEndianBytes(Unsigned value)
{
    QByteArray bytes(qsizetype(sizeof(Unsigned)), Qt::Uninitialized);
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
        bytes[qsizetype(i)] = char((value >> (8 * i)) & 0xFFu);
    return bytes;
}

} // namespace

TQTestRecordWriter &TQTestRecordWriter::addRecord(QByteArrayView tag, QByteArrayView payload)
{
    return addRecordDeclaringLength(tag, std::uint32_t(payload.size()), payload);
}

// The declared length is written as given and not compared with the payload, so a record can claim
// more or fewer bytes than follow it.
TQTestRecordWriter &TQTestRecordWriter::addRecordDeclaringLength(QByteArrayView tag, std::uint32_t declaredLength,
                                                                 QByteArrayView payload)
{
    // Checked before anything is appended, so a rejected tag leaves the data as it was.
    if (tag.size() != 4)
        throw std::invalid_argument("a record tag has four bytes");
    m_data.append(tag);
    m_data.append(uint32Bytes(declaredLength));
    m_data.append(payload);
    return *this;
}

TQTestRecordWriter &TQTestRecordWriter::appendRaw(QByteArrayView bytes)
{
    m_data.append(bytes);
    return *this;
}

// The cast to unsigned keeps the two's complement bits: -2 is stored as FE FF with a length of 2.
TQTestRecordWriter &TQTestRecordWriter::addInt16(QByteArrayView tag, std::int16_t value)
{
    return addRecord(tag, uint16Bytes(std::uint16_t(value)));
}

TQTestRecordWriter &TQTestRecordWriter::addInt32(QByteArrayView tag, std::int32_t value)
{
    return addRecord(tag, uint32Bytes(std::uint32_t(value)));
}

TQTestRecordWriter &TQTestRecordWriter::addUInt32(QByteArrayView tag, std::uint32_t value)
{
    return addRecord(tag, uint32Bytes(value));
}

TQTestRecordWriter &TQTestRecordWriter::addInt64(QByteArrayView tag, std::int64_t value)
{
    return addRecord(tag, uint64Bytes(std::uint64_t(value)));
}

TQTestRecordWriter &TQTestRecordWriter::addByte(QByteArrayView tag, std::uint8_t value)
{
    const char byte = char(value);
    return addRecord(tag, QByteArrayView(&byte, 1));
}

TQTestRecordWriter &TQTestRecordWriter::addBool(QByteArrayView tag, bool value)
{
    return addByte(tag, value ? 1 : 0);
}

TQTestRecordWriter &TQTestRecordWriter::addFloat(QByteArrayView tag, float value)
{
    return addRecord(tag, floatBytes(value));
}

TQTestRecordWriter &TQTestRecordWriter::addDouble(QByteArrayView tag, double value)
{
    return addRecord(tag, doubleBytes(value));
}

// The values follow one another with no count, so their number shows only in the record's length:
// three doubles make 24 bytes, an empty list makes 0.
TQTestRecordWriter &TQTestRecordWriter::addDoubles(QByteArrayView tag, std::initializer_list<double> values)
{
    QByteArray payload;
    for (double value : values)
        payload.append(doubleBytes(value));
    return addRecord(tag, payload);
}

TQTestRecordWriter &TQTestRecordWriter::addFloats(QByteArrayView tag, std::initializer_list<float> values)
{
    QByteArray payload;
    for (float value : values)
        payload.append(floatBytes(value));
    return addRecord(tag, payload);
}

TQTestRecordWriter &TQTestRecordWriter::addInt32s(QByteArrayView tag, std::initializer_list<std::int32_t> values)
{
    QByteArray payload;
    for (std::int32_t value : values)
        payload.append(uint32Bytes(std::uint32_t(value)));
    return addRecord(tag, payload);
}

TQTestRecordWriter &TQTestRecordWriter::addRect(QByteArrayView tag, const QRectF &rect)
{
    return addDoubles(tag, {rect.x(), rect.y(), rect.width(), rect.height()});
}

TQTestRecordWriter &TQTestRecordWriter::addVector(QByteArrayView tag, const VectorRec &vector)
{
    return addDoubles(tag, {vector.x, vector.y, vector.z});
}

TQTestRecordWriter &TQTestRecordWriter::addIntVector(QByteArrayView tag, const IntVectorRec &vector)
{
    return addInt32s(tag, {vector.x, vector.y, vector.z});
}

// Nine doubles, 72 bytes, with the first index changing slowest: m11, m12, m13, then m21.
TQTestRecordWriter &TQTestRecordWriter::addMatrix(QByteArrayView tag, const MatrixRec &matrix)
{
    return addDoubles(tag, {matrix.m11, matrix.m12, matrix.m13, matrix.m21, matrix.m22, matrix.m23, matrix.m31,
                            matrix.m32, matrix.m33});
}

TQTestRecordWriter &TQTestRecordWriter::addIntMatrix(QByteArrayView tag, const IntMatrixRec &matrix)
{
    return addInt32s(tag, {matrix.m11, matrix.m12, matrix.m13, matrix.m21, matrix.m22, matrix.m23, matrix.m31,
                           matrix.m32, matrix.m33});
}

TQTestRecordWriter &TQTestRecordWriter::addRange(QByteArrayView tag, const RangeRec &range)
{
    return addDoubles(tag, {range.min, range.max});
}

TQTestRecordWriter &TQTestRecordWriter::addColor(QByteArrayView tag, const ColorRec &color)
{
    return addDoubles(tag, {color.red, color.green, color.blue, color.alpha});
}

// Each channel is narrowed to a 32-bit float, so the payload is 16 bytes where addColor writes 32.
TQTestRecordWriter &TQTestRecordWriter::addLegacyColor(QByteArrayView tag, const ColorRec &color)
{
    return addFloats(tag, {float(color.red), float(color.green), float(color.blue), float(color.alpha)});
}

TQTestRecordWriter &TQTestRecordWriter::addReflectivity(QByteArrayView tag, const ReflectivityRec &material)
{
    QByteArray payload = doubleBytes(material.ambient) + doubleBytes(material.diffuse) + doubleBytes(material.specular);
    payload.append(uint32Bytes(std::uint32_t(material.focus)));
    // Three doubles and the 32-bit focus make 28 bytes; four zero bytes bring the payload to 32.
    payload.append(QByteArray(4, '\0'));
    return addRecord(tag, payload);
}

TQTestRecordWriter &TQTestRecordWriter::addText(QByteArrayView tag, const QString &text, Termination termination)
{
    return addRecord(tag, textBytes(text, termination));
}

TQTestRecordWriter &TQTestRecordWriter::addTextList(QByteArrayView tag, const QStringList &texts,
                                                    Termination termination)
{
    QList<QByteArray> entries;
    for (const QString &text : texts)
        entries.append(textBytes(text, termination));
    return addRecord(tag, textListPayload(entries));
}

// The count comes first, then 24 bytes a vector with no length of their own, so two vectors give 4
// + 48 = 52 bytes.
TQTestRecordWriter &TQTestRecordWriter::addVectorList(QByteArrayView tag, const QList<VectorRec> &vectors)
{
    QByteArray payload = uint32Bytes(std::uint32_t(vectors.size()));
    for (const VectorRec &vector : vectors)
        for (double value : vector.xyz)
            payload.append(doubleBytes(value));
    return addRecord(tag, payload);
}

// The nested writer's bytes are copied in as they are now; records added to it later do not reach
// this one.
TQTestRecordWriter &TQTestRecordWriter::addContainer(QByteArrayView tag, const TQTestRecordWriter &container)
{
    return addRecord(tag, container.data());
}

TQTestRecordWriter &TQTestRecordWriter::addBlockList(QByteArrayView tag, const QList<QByteArray> &blocks)
{
    return addRecord(tag, blockListPayload(blocks));
}

// The count is taken from the caller and need not match the number of blocks; the overload without
// it derives it from the list.
TQTestRecordWriter &TQTestRecordWriter::addCountedList(QByteArrayView tag, std::uint32_t count,
                                                       const QList<QByteArray> &blocks)
{
    return addRecord(tag, countedListPayload(count, blocks));
}

TQTestRecordWriter &TQTestRecordWriter::addCountedList(QByteArrayView tag, const QList<QByteArray> &blocks)
{
    return addCountedList(tag, std::uint32_t(blocks.size()), blocks);
}

// Each block is preceded by its own 32-bit length, so an empty block still takes four bytes:
// blocks of 3 and 0 bytes give 4 + 3 + 4 = 11.
QByteArray TQTestRecordWriter::blockListPayload(const QList<QByteArray> &blocks)
{
    QByteArray payload;
    for (const QByteArray &block : blocks) {
        payload.append(uint32Bytes(std::uint32_t(block.size())));
        payload.append(block);
    }
    return payload;
}

QByteArray TQTestRecordWriter::countedListPayload(std::uint32_t count, const QList<QByteArray> &blocks)
{
    return uint32Bytes(count) + blockListPayload(blocks);
}

QByteArray TQTestRecordWriter::textListPayload(const QList<QByteArray> &entries)
{
    return countedListPayload(std::uint32_t(entries.size()), entries);
}

// The terminator counts towards the length: "ab" with Nul gives 3 bytes, and an empty text gives 1
// instead of 0.
QByteArray TQTestRecordWriter::textBytes(const QString &text, Termination termination)
{
    QByteArray bytes = text.toUtf8();
    if (termination == Termination::Nul)
        bytes.append('\0');
    return bytes;
}

QByteArray TQTestRecordWriter::uint16Bytes(std::uint16_t value)
{
    return littleEndianBytes(value);
}

QByteArray TQTestRecordWriter::uint32Bytes(std::uint32_t value)
{
    return littleEndianBytes(value);
}

QByteArray TQTestRecordWriter::uint64Bytes(std::uint64_t value)
{
    return littleEndianBytes(value);
}

// The bit_cast carries over the float's bit pattern, where a plain conversion would cut 1.5 down
// to 1.
QByteArray TQTestRecordWriter::floatBytes(float value)
{
    return littleEndianBytes(std::bit_cast<std::uint32_t>(value));
}

QByteArray TQTestRecordWriter::doubleBytes(double value)
{
    return littleEndianBytes(std::bit_cast<std::uint64_t>(value));
}
