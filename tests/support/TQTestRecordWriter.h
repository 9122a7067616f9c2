#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "foundation/ValueRecords.h"

#include <cstdint>
#include <initializer_list>

// Builds tagged record containers the way documents store them: records of a
// four-byte tag, a u32 little-endian payload length and the payload, back to
// back. Test fixtures and the library builder make documents with it; the
// program itself never writes one. Every add returns the writer so records
// chain: TQTestRecordWriter().addInt32("FVER", 10).data().
class TQTestRecordWriter
{
public:
    // Whether a text payload carries the trailing NUL documents usually store.
    enum class Termination { Nul, None };

    // A record with the payload as given. The tag must be four bytes.
    TQTestRecordWriter &addRecord(QByteArrayView tag, QByteArrayView payload);
    // A record whose length field says declaredLength whatever the payload's
    // size: for containers that run past their end.
    TQTestRecordWriter &addRecordDeclaringLength(QByteArrayView tag, std::uint32_t declaredLength,
                                                 QByteArrayView payload);
    // Bytes after the last record (a cut header, stray bytes).
    TQTestRecordWriter &appendRaw(QByteArrayView bytes);

    TQTestRecordWriter &addInt16(QByteArrayView tag, std::int16_t value);
    TQTestRecordWriter &addInt32(QByteArrayView tag, std::int32_t value);
    TQTestRecordWriter &addUInt32(QByteArrayView tag, std::uint32_t value);
    TQTestRecordWriter &addInt64(QByteArrayView tag, std::int64_t value);
    TQTestRecordWriter &addByte(QByteArrayView tag, std::uint8_t value);
    TQTestRecordWriter &addBool(QByteArrayView tag, bool value);
    TQTestRecordWriter &addFloat(QByteArrayView tag, float value);
    TQTestRecordWriter &addDouble(QByteArrayView tag, double value);
    // Several values back to back: records (vectors, matrices, colours) and
    // the point, size and rectangle forms.
    TQTestRecordWriter &addDoubles(QByteArrayView tag, std::initializer_list<double> values);
    TQTestRecordWriter &addFloats(QByteArrayView tag, std::initializer_list<float> values);
    TQTestRecordWriter &addInt32s(QByteArrayView tag, std::initializer_list<std::int32_t> values);
    TQTestRecordWriter &addRect(QByteArrayView tag, const QRectF &rect);
    TQTestRecordWriter &addVector(QByteArrayView tag, const VectorRec &vector);
    TQTestRecordWriter &addIntVector(QByteArrayView tag, const IntVectorRec &vector);
    TQTestRecordWriter &addMatrix(QByteArrayView tag, const MatrixRec &matrix);
    TQTestRecordWriter &addIntMatrix(QByteArrayView tag, const IntMatrixRec &matrix);
    TQTestRecordWriter &addRange(QByteArrayView tag, const RangeRec &range);
    // Four f64.
    TQTestRecordWriter &addColor(QByteArrayView tag, const ColorRec &color);
    // Four f32, the form of older colour records.
    TQTestRecordWriter &addLegacyColor(QByteArrayView tag, const ColorRec &color);
    // A material as the tag map reads it: ambient, diffuse, specular, i32
    // focus and four bytes of padding.
    TQTestRecordWriter &addReflectivity(QByteArrayView tag, const ReflectivityRec &material);

    TQTestRecordWriter &addText(QByteArrayView tag, const QString &text, Termination termination = Termination::Nul);
    TQTestRecordWriter &addTextList(QByteArrayView tag, const QStringList &texts,
                                    Termination termination = Termination::Nul);
    // u32 count, then count vectors of three doubles.
    TQTestRecordWriter &addVectorList(QByteArrayView tag, const QList<VectorRec> &vectors);
    TQTestRecordWriter &addContainer(QByteArrayView tag, const TQTestRecordWriter &container);
    TQTestRecordWriter &addBlockList(QByteArrayView tag, const QList<QByteArray> &blocks);
    TQTestRecordWriter &addCountedList(QByteArrayView tag, std::uint32_t count, const QList<QByteArray> &blocks);
    TQTestRecordWriter &addCountedList(QByteArrayView tag, const QList<QByteArray> &blocks);

    QByteArray data() const { return m_data; }

    // Payload builders for the list forms and raw little-endian values.
    static QByteArray blockListPayload(const QList<QByteArray> &blocks);
    static QByteArray countedListPayload(std::uint32_t count, const QList<QByteArray> &blocks);
    static QByteArray textListPayload(const QList<QByteArray> &entries);
    static QByteArray textBytes(const QString &text, Termination termination = Termination::Nul);
    static QByteArray uint16Bytes(std::uint16_t value);
    static QByteArray uint32Bytes(std::uint32_t value);
    static QByteArray uint64Bytes(std::uint64_t value);
    static QByteArray floatBytes(float value);
    static QByteArray doubleBytes(double value);

private:
    QByteArray m_data;
};
