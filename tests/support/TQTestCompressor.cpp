/*
 * Turns plain bytes into a predictive bit stream: the three preceding bytes are hashed into a
 * table of positions, and the bytes at the position found there are either copied or passed over
 * for a literal. The first three bytes go out unchanged because they form the first context. A
 * document puts a header with the plain size in front of that stream.
 */
#include "tests/support/TQTestCompressor.h"

#include "document/TQCompressedDocument.h"
#include "tests/support/TQTestBitWriter.h"
#include "tests/support/TQTestRecordWriter.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kLongestCopy = 255;
constexpr std::size_t kLongestShortCopy = 15;

std::size_t matchLength(const std::uint8_t *bytes, std::size_t size, std::size_t predicted, std::size_t position)
{
    const std::size_t limit = std::min(kLongestCopy, size - position);
    std::size_t length = 0;
    // The reader copies byte by byte, so a match may run into the bytes it repeats.
    while (length < limit && bytes[predicted + length] == bytes[position + length])
        ++length;
    return length;
}

} // namespace

QByteArray TQTestCompressor::compressedStream(QByteArrayView plain)
{
    const std::size_t size = std::size_t(plain.size());
    if (size <= 3)
        return plain.toByteArray();
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(plain.data());
    std::vector<std::size_t> table(TQCompressedDocument::kPredictionTableSize, 0);
    TQTestBitWriter bits;
    std::size_t position = 3;
    while (position < size) {
        const std::uint32_t h =
            TQCompressedDocument::contextHash(bytes[position - 3], bytes[position - 2], bytes[position - 1]);
        const std::size_t predicted = table[h];
        table[h] = position;
        // Stored positions start at 3, so 0 marks a table slot not used before; the literal then
        // needs no flag bit, since there was nothing to copy from.
        if (predicted == 0) {
            bits.writeBits(bytes[position++], 8);
            continue;
        }
        const std::size_t length = matchLength(bytes, size, predicted, position);
        if (length == 0) {
            bits.writeBits(0, 1);
            bits.writeBits(bytes[position++], 8);
            continue;
        }
        bits.writeBits(1, 1);
        // After the copy flag, a length of 15 takes 1 + 4 bits and one of 16 takes 1 + 8.
        if (length <= kLongestShortCopy) {
            bits.writeBits(0, 1);
            bits.writeBits(std::uint32_t(length), 4);
        } else {
            bits.writeBits(1, 1);
            bits.writeBits(std::uint32_t(length), 8);
        }
        // Positions inside the copied run are not entered in the table; only the start of each
        // step is.
        position += length;
    }
    return plain.first(3).toByteArray() + bits.data();
}

QByteArray TQTestCompressor::compressedDocument(QByteArrayView plain)
{
    return documentHeader(std::uint64_t(plain.size())) + compressedStream(plain);
}

QByteArray TQTestCompressor::documentHeader(std::uint64_t declaredSize, std::uint8_t version)
{
    QByteArray header("TQDZ");
    header.append(char(version));
    header.append(TQTestRecordWriter::uint64Bytes(declaredSize));
    return header;
}
