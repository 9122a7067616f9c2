/*
 * Turns a borrowed byte buffer into numbers, text, images and small geometry or colour records.
 * Reads of file bytes go through take(), which alone checks the remaining length and advances the
 * cursor; the typed getters build on it, and the record getters build on those in stored field
 * order. Failure is sticky: a short read sets a flag that only initWithData() clears, so a caller
 * can read a whole record and test overrun() once at the end.
 */
#include "document/TQDataLoader.h"

#include "document/TQDocumentBytes.h"
#include "foundation/RecordConversions.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

bool TQDataLoader::initWithData(QByteArrayView data)
{
    setData(data);
    m_dataLoc = 0;
    m_overrun = false;
    m_flipBytes = false;
    return !data.isEmpty();
}

// Keeps the cursor, clamped to the new buffer, together with the byte order and the overrun flag.
// A length shortened by setDataLength() is replaced by the full size.
void TQDataLoader::setData(QByteArrayView data)
{
    m_data = data;
    m_dataLength = std::uint64_t(data.size());
    m_dataLoc = std::min(m_dataLoc, m_dataLength);
}

// Moving back after an overrun makes bytes readable again but leaves the flag set. The clamp keeps
// bytesRemaining(), an unsigned difference, from wrapping.
void TQDataLoader::setDataLoc(std::uint64_t location)
{
    m_dataLoc = std::min(location, m_dataLength);
}

void TQDataLoader::setDataLength(std::uint64_t length)
{
    m_dataLength = std::min(length, std::uint64_t(m_data.size()));
    // Must follow the new length: with the cursor at 80, a length of 50 pulls it back to 50.
    m_dataLoc = std::min(m_dataLoc, m_dataLength);
}

const char *TQDataLoader::take(std::uint64_t width)
{
    // Comparing with the remainder, not adding width to the cursor, means a huge width from a file
    // cannot wrap past the check. With 3 bytes left, a 4-byte read fails and those 3 are skipped.
    if (width > bytesRemaining()) {
        m_dataLoc = m_dataLength;
        m_overrun = true;
        return nullptr;
    }
    const char *bytes = m_data.data() + m_dataLoc;
    m_dataLoc += width;
    return bytes;
}

template <class Unsigned>
Unsigned TQDataLoader::getUnsigned()
{
    const char *bytes = take(sizeof(Unsigned));
    if (bytes == nullptr)
        return 0;
    // Bytes 01 02 give 513 normally and 258 when flipped.
    return m_flipBytes ? TQDocumentBytes::unsignedFromBigEndian<Unsigned>(bytes)
                       : TQDocumentBytes::unsignedFromLittleEndian<Unsigned>(bytes);
}

std::uint16_t TQDataLoader::getTwoBytes()
{
    return getUnsigned<std::uint16_t>();
}

std::uint32_t TQDataLoader::getFourBytes()
{
    return getUnsigned<std::uint32_t>();
}

std::uint64_t TQDataLoader::getEightBytes()
{
    return getUnsigned<std::uint64_t>();
}

qint32 TQDataLoader::getInt()
{
    return qint32(getFourBytes());
}

qint64 TQDataLoader::getInteger()
{
    return qint64(getEightBytes());
}

float TQDataLoader::getFloat()
{
    // Reinterprets the bit pattern, so the byte order is already settled by getFourBytes() and an
    // overrun's zero bits become 0.0.
    return std::bit_cast<float>(getFourBytes());
}

double TQDataLoader::getDouble()
{
    const char *bytes = take(8);
    return bytes == nullptr ? 0.0 : TQDocumentBytes::f64(bytes);
}

std::uint8_t TQDataLoader::getByte()
{
    const char *bytes = take(1);
    return bytes == nullptr ? 0 : std::uint8_t(*bytes);
}

qint8 TQDataLoader::getChar()
{
    return qint8(getByte());
}

bool TQDataLoader::getBoolean()
{
    return getByte() != 0;
}

std::uint32_t TQDataLoader::getTag()
{
    const char *bytes = take(4);
    if (bytes == nullptr)
        return 0;
    const std::uint32_t code = TQDocumentBytes::unsignedFromBigEndian<std::uint32_t>(bytes);
    // 'A' 'B' 'C' NUL becomes 0x41424320. Since a zero last byte is always replaced, a result of 0
    // can only mean an overrun.
    return (code & 0xFFu) == 0 ? code | std::uint32_t(' ') : code;
}

bool TQDataLoader::getBytes_length(void *buffer, std::uint64_t length)
{
    const char *bytes = take(length);
    if (bytes == nullptr) {
        // The buffer must hold length bytes even when the read fails, because all of them are
        // cleared.
        std::memset(buffer, 0, std::size_t(length));
        return false;
    }
    if (length > 0)
        std::memcpy(buffer, bytes, std::size_t(length));
    return true;
}

std::optional<QByteArrayView> TQDataLoader::getDataViewWithLength(std::uint64_t length)
{
    const char *bytes = take(length);
    if (bytes == nullptr)
        return std::nullopt;
    // The cast cannot overflow: take() has already bounded length by the buffer's own size.
    return QByteArrayView(bytes, qsizetype(length));
}

std::optional<QByteArray> TQDataLoader::getDataWithLength(std::uint64_t length)
{
    const std::optional<QByteArrayView> bytes = getDataViewWithLength(length);
    if (!bytes)
        return std::nullopt;
    return bytes->toByteArray();
}

std::optional<QString> TQDataLoader::getStringWithLength(std::uint64_t length)
{
    const std::optional<QByteArrayView> bytes = getDataViewWithLength(length);
    if (!bytes)
        return std::nullopt;
    // The cursor is past the text by now, so badly encoded text gives none without marking an
    // overrun.
    return TQDocumentBytes::textFromUtf8(*bytes);
}

std::optional<QString> TQDataLoader::getString()
{
    const std::uint32_t length = getFourBytes();
    // A failed length read yields 0, which would otherwise pass for an empty string.
    if (m_overrun)
        return std::nullopt;
    return getStringWithLength(length);
}

std::optional<QStringList> TQDataLoader::getArrayOfStrings()
{
    const std::uint32_t count = getFourBytes();
    // Each entry needs at least its length field: a larger count cannot be met.
    if (m_overrun || count > bytesRemaining() / 4) {
        // Set by hand, since the count itself may have been read without trouble. With 10 bytes
        // left, a count of 3 is refused before any memory is reserved for it.
        m_overrun = true;
        return std::nullopt;
    }
    QStringList texts;
    texts.reserve(qsizetype(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        std::optional<QString> text = getString();
        if (!text)
            return std::nullopt;
        texts.append(*text);
    }
    return texts;
}

std::optional<QString> TQDataLoader::getUnicodeStringWithLength(std::uint64_t length)
{
    const std::optional<QByteArrayView> bytes = getDataViewWithLength(length);
    if (!bytes)
        return std::nullopt;
    // Length counts bytes, not characters. An initial byte order mark is kept as a character and
    // does not change the byte order chosen here.
    QStringDecoder decoder(m_flipBytes ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(*bytes);
    // Decoding runs when the result is converted to QString, so errors are known only after that.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QImage> TQDataLoader::getImage()
{
    const std::uint32_t length = getFourBytes();
    if (m_overrun)
        return std::nullopt;
    const std::optional<QByteArrayView> bytes = getDataViewWithLength(length);
    // An empty image gives none without an overrun, and the cursor stands after the payload even
    // if decoding then fails.
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        return std::nullopt;
    return image;
}

QPointF TQDataLoader::getPoint()
{
    const double x = getDouble();
    const double y = getDouble();
    return {x, y};
}

QSizeF TQDataLoader::getSize()
{
    const double width = getDouble();
    const double height = getDouble();
    return {width, height};
}

QRectF TQDataLoader::getCGRect()
{
    const double x = getDouble();
    const double y = getDouble();
    const double width = getDouble();
    const double height = getDouble();
    return {x, y, width, height};
}

VectorRec TQDataLoader::getVectorRec()
{
    VectorRec vector;
    // If the data ends midway, the components already read stay and the rest become 0.
    for (double &component : vector.xyz)
        component = getDouble();
    return vector;
}

VectorRec TQDataLoader::getVectorRecFromFloatArray()
{
    VectorRec vector;
    for (double &component : vector.xyz)
        component = getFloat();
    return vector;
}

IntVectorRec TQDataLoader::getIntVectorRec()
{
    IntVectorRec vector;
    for (std::int32_t &component : vector.xyz)
        component = std::int32_t(getFourBytes());
    return vector;
}

MatrixRec TQDataLoader::getMatrixRec()
{
    MatrixRec matrix;
    for (VectorRec &row : matrix.row)
        row = getVectorRec();
    return matrix;
}

IntMatrixRec TQDataLoader::getIntMatrixRec()
{
    IntMatrixRec matrix;
    for (IntVectorRec &row : matrix.row)
        row = getIntVectorRec();
    return matrix;
}

RangeRec TQDataLoader::getRangeRec()
{
    // Separate statements fix the read order; the evaluation order of function arguments is
    // unspecified.
    const double min = getDouble();
    const double max = getDouble();
    return rangeRecMake(min, max);
}

ColorRec TQDataLoader::getColorRec()
{
    ColorRec color;
    for (double &component : color.components)
        component = getDouble();
    return color;
}

ColorRec TQDataLoader::getColorRecFromRGBColor()
{
    const double red = getTwoBytes() / 65535.0;
    const double green = getTwoBytes() / 65535.0;
    const double blue = getTwoBytes() / 65535.0;
    // An overrun gives zeros with alpha 1, the same as stored opaque black, so only overrun()
    // tells them apart.
    return colorRecMake(red, green, blue, 1.0);
}

QColor TQDataLoader::getColor()
{
    return colorFromColorRec(getColorRec());
}

QColor TQDataLoader::getColorFromRGBColor()
{
    return colorFromColorRec(getColorRecFromRGBColor());
}

ReflectivityRec TQDataLoader::getReflectivityRec()
{
    ReflectivityRec material;
    material.diffuse = getDouble();
    material.ambient = getDouble();
    material.specular = getDouble();
    material.focus = std::int32_t(getFourBytes());
    return material;
}

// Takes 14 bytes where getReflectivityRec() takes 28, so the caller must know which layout is
// stored.
ReflectivityRec TQDataLoader::getReflectivityRecFromLegacyRec()
{
    ReflectivityRec material;
    material.diffuse = getFloat();
    material.ambient = getFloat();
    material.specular = getFloat();
    material.focus = getTwoBytes();
    return material;
}
