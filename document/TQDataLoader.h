#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "foundation/ValueRecords.h"

#include <cstdint>
#include <optional>

// A cursor over a byte buffer for payloads that are plain sequences of
// fixed-width values. Every read starts at dataLoc and advances it by the
// bytes it uses; numbers are little-endian unless flipBytes is set, which
// swaps the 2-, 4- and 8-byte integer reads and the f32 read (never the byte
// or f64 reads).
//
// A read never passes dataLength: one that needs more bytes than remain reads
// nothing, answers zero (or none), moves the cursor to the end and marks the
// loader overrun(), so a decoder can refuse the record it was reading. The
// loader does not own its bytes; one thread uses it at a time.
class TQDataLoader
{
public:
    TQDataLoader() = default;
    explicit TQDataLoader(QByteArrayView data) { initWithData(data); }
    // The loader keeps no copy: it must not outlive a temporary.
    explicit TQDataLoader(QByteArray &&) = delete;
    explicit TQDataLoader(const QByteArray &&) = delete;

    // Starts at position 0; false (the reader is unusable) when there are no bytes.
    bool initWithData(QByteArrayView data);
    bool initWithData(QByteArray &&) = delete;
    bool initWithData(const QByteArray &&) = delete;

    QByteArrayView data() const { return m_data; }
    void setData(QByteArrayView data);
    std::uint64_t dataLoc() const { return m_dataLoc; }
    void setDataLoc(std::uint64_t location);
    std::uint64_t dataLength() const { return m_dataLength; }
    // Clamped to the bytes present.
    void setDataLength(std::uint64_t length);
    bool flipBytes() const { return m_flipBytes; }
    void setFlipBytes(bool flip) { m_flipBytes = flip; }

    std::uint64_t bytesRemaining() const { return m_dataLength - m_dataLoc; }
    bool atEnd() const { return m_dataLoc >= m_dataLength; }
    // A read asked for more bytes than remained.
    bool overrun() const { return m_overrun; }

    std::uint16_t getTwoBytes();
    std::uint32_t getFourBytes();
    std::uint64_t getEightBytes();
    qint32 getInt();
    qint64 getInteger();
    float getFloat();
    double getDouble();
    std::uint8_t getByte();
    qint8 getChar();
    bool getBoolean();
    bool getBool() { return getBoolean(); }
    // Four bytes as a four-character code, the first byte most significant; a
    // NUL fourth character becomes a blank.
    std::uint32_t getTag();

    // Copies length bytes into the buffer; on overrun the buffer is zeroed.
    bool getBytes_length(void *buffer, std::uint64_t length);
    std::optional<QByteArray> getDataWithLength(std::uint64_t length);
    // The next bytes without copying them (valid while the loader's bytes live).
    std::optional<QByteArrayView> getDataViewWithLength(std::uint64_t length);
    // The next length bytes as UTF-8; none when they are not UTF-8.
    std::optional<QString> getStringWithLength(std::uint64_t length);
    // u32 length, then that many bytes of UTF-8.
    std::optional<QString> getString();
    // u32 count, then count getString; none when any entry fails.
    std::optional<QStringList> getArrayOfStrings();
    // length bytes of UTF-16 (little-endian, big-endian with flipBytes).
    std::optional<QString> getUnicodeStringWithLength(std::uint64_t length);
    // u32 length, then that many bytes of an image file.
    std::optional<QImage> getImage();

    VectorRec getVectorRec();
    // Three f32 widened to doubles.
    VectorRec getVectorRecFromFloatArray();
    // Three u32.
    IntVectorRec getIntVectorRec();
    MatrixRec getMatrixRec();
    IntMatrixRec getIntMatrixRec();
    RangeRec getRangeRec();
    ColorRec getColorRec();
    // Three u16 divided by 65535, alpha 1.
    ColorRec getColorRecFromRGBColor();
    // getColorRec and getColorRecFromRGBColor as colour objects.
    QColor getColor();
    QColor getColorFromRGBColor();
    // f64 diffuse, f64 ambient, f64 specular, u32 focus: the diffuse term
    // comes first here, unlike the tag map's material payload.
    ReflectivityRec getReflectivityRec();
    // f32 diffuse, f32 ambient, f32 specular, u16 focus.
    ReflectivityRec getReflectivityRecFromLegacyRec();

    QPointF getPoint();
    QSizeF getSize();
    QRectF getCGRect();

private:
    // The next width bytes, or null after marking an overrun.
    const char *take(std::uint64_t width);

    template <class Unsigned>
    Unsigned getUnsigned();

    QByteArrayView m_data;
    std::uint64_t m_dataLoc = 0;
    std::uint64_t m_dataLength = 0;
    bool m_flipBytes = false;
    bool m_overrun = false;
};
