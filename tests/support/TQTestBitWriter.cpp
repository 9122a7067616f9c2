/*
 * Appends a zero byte whenever the bit count reaches a multiple of eight, then sets single bits in
 * it from the top down.
 */
#include "tests/support/TQTestBitWriter.h"

void TQTestBitWriter::writeBits(std::uint32_t value, unsigned count)
{
    for (unsigned i = count; i-- > 0;) {
        const unsigned bitInByte = unsigned(m_bitCount % 8);
        if (bitInByte == 0)
            m_bytes.append('\0');
        if ((value >> i) & 1u)
            m_bytes[m_bytes.size() - 1] = char(std::uint8_t(m_bytes.back()) | (0x80u >> bitInByte));
        ++m_bitCount;
    }
}

QByteArray TQTestBitWriter::data() const
{
    return m_bytes;
}
