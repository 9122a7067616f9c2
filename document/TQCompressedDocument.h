#pragma once

#include "platform/TQReadOnlyFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

// How a compressed stream ended.
enum class TQDZStreamEnd {
    Complete,     // every complete step was decoded
    OutputFull,   // a step would have written past the output's capacity
    UnwrittenCopy, // a copy would have read output not yet written
    MissingInput, // no output, no stream, or no prediction table
};

// Decodes the predictive stream of a compressed document into out (capacity
// bytes). The first three stream bytes are the first three output bytes; then
// bits, most significant first, encode steps: with no prediction for the
// current context an 8-bit literal, otherwise a flag bit followed by an 8-bit
// literal (0) or a copy (1) of a 4- or 8-bit length from the predicted
// position. Returns the number of bytes produced; never writes past capacity,
// never reads past the stream and never copies output it has not written (a
// zero-length copy leaves the current position as the next prediction).
std::size_t decompressTQDZStream(std::uint8_t *out, std::size_t capacity, const std::uint8_t *stream,
                                 std::size_t streamLength, TQDZStreamEnd *end = nullptr);

// The compressed document: "TQDZ", a version byte 1, the u64 little-endian
// size of the plain document, then the stream.
class TQCompressedDocument
{
public:
    static constexpr qsizetype kHeaderSize = 13;
    static constexpr std::uint8_t kVersion = 1;
    static constexpr std::size_t kPredictionTableSize = 65536;

    // The prediction table's index for the three output bytes before a step.
    static constexpr std::uint32_t contextHash(std::uint8_t x, std::uint8_t y, std::uint8_t z)
    {
        std::uint32_t t = (std::uint32_t(x) ^ 0xB5A5u) * 33u;
        t = (t ^ y) * 33u;
        return (t & 0xFFFFu) ^ z;
    }

    // Whether the bytes begin with the magic "TQDZ" (whatever follows).
    static bool isCompressedData(QByteArrayView data);

    // The largest plain document a stream of this many bytes can describe: a
    // step of 10 bits copies at most 255 bytes. A declared size beyond it
    // cannot be genuine and is refused before anything is allocated.
    static std::uint64_t largestOutputForStreamLength(std::uint64_t streamLength);

    // The plain document inside a compressed file's bytes. None, with the
    // reason in *error, when the version is not 1, the header is short, the
    // declared size is more than the stream can hold or than a file may be
    // read (*failure TooLarge), cannot be allocated (NoMemory), or the stream
    // does not produce exactly the declared size.
    static std::optional<QByteArray> decompressedData(QByteArrayView fileData, QString *error = nullptr,
                                                      TQReadOnlyFile::Failure *failure = nullptr);
};
