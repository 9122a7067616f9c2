#pragma once

#include <QByteArrayView>
#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

// Byte-level helpers shared by the document readers: every number in a
// document is little-endian, every text UTF-8.

namespace TQDocumentBytes {

template <class Unsigned>
inline Unsigned unsignedFromLittleEndian(const void *bytes)
{
    unsigned char raw[sizeof(Unsigned)];
    std::memcpy(raw, bytes, sizeof(Unsigned));
    Unsigned value = 0;
    for (std::size_t i = sizeof(Unsigned); i-- > 0;)
        value = Unsigned((value << 8) | raw[i]);
    return value;
}

template <class Unsigned>
inline Unsigned unsignedFromBigEndian(const void *bytes)
{
    unsigned char raw[sizeof(Unsigned)];
    std::memcpy(raw, bytes, sizeof(Unsigned));
    Unsigned value = 0;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
        value = Unsigned((value << 8) | raw[i]);
    return value;
}

inline std::uint16_t u16(const void *bytes) { return unsignedFromLittleEndian<std::uint16_t>(bytes); }
inline std::uint32_t u32(const void *bytes) { return unsignedFromLittleEndian<std::uint32_t>(bytes); }
inline std::uint64_t u64(const void *bytes) { return unsignedFromLittleEndian<std::uint64_t>(bytes); }
inline std::int16_t i16(const void *bytes) { return std::int16_t(u16(bytes)); }
inline std::int32_t i32(const void *bytes) { return std::int32_t(u32(bytes)); }
inline std::int64_t i64(const void *bytes) { return std::int64_t(u64(bytes)); }
inline float f32(const void *bytes) { return std::bit_cast<float>(u32(bytes)); }
inline double f64(const void *bytes) { return std::bit_cast<double>(u64(bytes)); }

// The bytes as text when they are valid UTF-8 (a byte-order mark is kept as
// text), none otherwise.
std::optional<QString> textFromUtf8(QByteArrayView bytes);

// The same after dropping one trailing NUL, the way documents store texts.
std::optional<QString> textFromNulTerminatedUtf8(QByteArrayView bytes);

} // namespace TQDocumentBytes
