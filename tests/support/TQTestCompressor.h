#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// The compressor the program lacks: writes the predictive stream that the
// document reader decompresses. Its prediction table follows the reader's
// exactly (the same context hash, updated at every step); at each step it
// takes the longest match at the predicted position (up to 255 bytes, a 4-bit
// length up to 15) and otherwise a literal byte.
class TQTestCompressor
{
public:
    static QByteArray compressedStream(QByteArrayView plain);
    // Magic, version, the plain size and the stream.
    static QByteArray compressedDocument(QByteArrayView plain);
    // The 13-byte header alone, for hand-made streams and bad headers.
    static QByteArray documentHeader(std::uint64_t declaredSize, std::uint8_t version = 1);
};
