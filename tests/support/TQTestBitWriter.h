#pragma once

#include <QByteArray>

#include <cstdint>

// Writes bits most significant first, byte after byte, as the compressed
// stream stores them; the last byte is padded with zero bits.
class TQTestBitWriter
{
public:
    // The low `count` bits of value (count 0..32), most significant first.
    void writeBits(std::uint32_t value, unsigned count);

    std::uint64_t bitCount() const { return m_bitCount; }
    // The bytes written so far, the last one padded with zeros.
    QByteArray data() const;

private:
    QByteArray m_bytes;
    std::uint64_t m_bitCount = 0;
};
