#include "document/TQCompressedDocument.h"

#include "document/TQDocumentBytes.h"
#include "platform/TQMemoryGuard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr std::size_t kStoredPrefixLength = 3;
constexpr std::size_t kFastCopy = 16;
// The longest copy and the fewest bits that can encode it (flag, width bit, 8-bit length).
constexpr std::uint64_t kLongestCopy = 255;
constexpr std::uint64_t kLongestCopyBits = 10;
// The longest copy a short (4-bit length) step encodes, and its bits.
constexpr std::uint64_t kShortCopy = 15;
constexpr std::uint64_t kShortCopyBits = 6;

// The stream's bits, most significant first, held 57 to 64 at a time.
class BitReader
{
public:
    BitReader(const std::uint8_t *stream, std::size_t length, std::size_t start)
        : m_stream(stream), m_length(length), m_position(start)
    {
    }

    void refill()
    {
        while (m_position < m_length && m_count <= 56) {
            m_buffer = (m_buffer << 8) | m_stream[m_position++];
            m_count += 8;
        }
    }

    unsigned count() const { return m_count; }

    // Takes k (1..8) bits; the caller has checked that k are held.
    std::uint32_t take(unsigned k)
    {
        m_count -= k;
        return std::uint32_t(m_buffer >> m_count) & ((1u << k) - 1u);
    }

private:
    const std::uint8_t *m_stream;
    std::size_t m_length;
    std::size_t m_position;
    std::uint64_t m_buffer = 0;
    unsigned m_count = 0;
};

// The step loop over a prediction table of output positions; Position is
// wide enough for every position of the output.
template <class Position>
std::size_t decodeSteps(std::uint8_t *out, std::size_t capacity, const std::uint8_t *stream, std::size_t streamLength,
                        TQDZStreamEnd &result)
{
    // calloc: a large block comes as fresh zero pages, so only the entries a
    // stream touches cost anything.
    std::unique_ptr<Position[], decltype(&std::free)> table(
        static_cast<Position *>(std::calloc(TQCompressedDocument::kPredictionTableSize, sizeof(Position))), &std::free);
    if (!table) {
        result = TQDZStreamEnd::MissingInput;
        return 0;
    }

    std::memcpy(out, stream, kStoredPrefixLength);
    std::size_t o = kStoredPrefixLength;
    BitReader bits(stream, streamLength, kStoredPrefixLength);
    result = TQDZStreamEnd::Complete;

    for (;;) {
        bits.refill();
        const std::uint32_t h = TQCompressedDocument::contextHash(out[o - 3], out[o - 2], out[o - 1]);
        const std::size_t predicted = table[h];
        table[h] = Position(o);

        bool literal = true;
        if (predicted != 0) {
            if (bits.count() < 1)
                break;
            literal = bits.take(1) == 0;
        }
        if (literal) {
            if (bits.count() < 8)
                break;
            const std::uint8_t byte = std::uint8_t(bits.take(8));
            if (o >= capacity) {
                result = TQDZStreamEnd::OutputFull;
                break;
            }
            out[o++] = byte;
        } else {
            if (bits.count() < 1)
                break;
            const unsigned width = bits.take(1) == 0 ? 4 : 8;
            if (bits.count() < width)
                break;
            const std::size_t length = bits.take(width);
            if (length > capacity - o) {
                result = TQDZStreamEnd::OutputFull;
                break;
            }
            if (length > 0 && predicted >= o) {
                result = TQDZStreamEnd::UnwrittenCopy;
                break;
            }
            if (length <= kFastCopy && kFastCopy <= capacity - o && predicted + kFastCopy <= o) {
                // Most copies are short: one fixed-size move, whose extra bytes
                // lie inside the output and are overwritten by later steps.
                std::memcpy(out + o, out + predicted, kFastCopy);
            } else if (predicted + length <= o) {
                std::memcpy(out + o, out + predicted, length);
            } else {
                // The source reaches the bytes this copy writes: a run.
                for (std::size_t i = 0; i < length; ++i)
                    out[o + i] = out[predicted + i];
            }
            o += length;
        }
        if (bits.count() == 0)
            break;
    }
    return o;
}

} // namespace

std::size_t decompressTQDZStream(std::uint8_t *out, std::size_t capacity, const std::uint8_t *stream,
                                 std::size_t streamLength, TQDZStreamEnd *end)
{
    TQDZStreamEnd unused;
    TQDZStreamEnd &result = end != nullptr ? *end : unused;
    result = TQDZStreamEnd::MissingInput;
    if (out == nullptr || stream == nullptr)
        return 0;

    // A stream no longer than the stored prefix is the output itself.
    if (streamLength <= kStoredPrefixLength || capacity < kStoredPrefixLength) {
        const std::size_t copied = std::min(streamLength, capacity);
        std::memcpy(out, stream, copied);
        result = copied < streamLength ? TQDZStreamEnd::OutputFull : TQDZStreamEnd::Complete;
        return copied;
    }
    // Half the table to clear for every output below 4 GiB.
    if (capacity <= std::numeric_limits<std::uint32_t>::max())
        return decodeSteps<std::uint32_t>(out, capacity, stream, streamLength, result);
    return decodeSteps<std::size_t>(out, capacity, stream, streamLength, result);
}

bool TQCompressedDocument::isCompressedData(QByteArrayView data)
{
    return data.size() >= 4 && std::memcmp(data.data(), "TQDZ", 4) == 0;
}

std::uint64_t TQCompressedDocument::largestOutputForStreamLength(std::uint64_t streamLength)
{
    if (streamLength <= kStoredPrefixLength)
        return streamLength;
    const std::uint64_t bitCount = (streamLength - kStoredPrefixLength) * 8;
    const std::uint64_t rest = bitCount % kLongestCopyBits;
    return kStoredPrefixLength + (bitCount / kLongestCopyBits) * kLongestCopy +
           (rest >= kShortCopyBits ? kShortCopy : 0);
}

std::optional<QByteArray> TQCompressedDocument::decompressedData(QByteArrayView fileData, QString *error,
                                                                 TQReadOnlyFile::Failure *failure)
{
    auto fail = [error, failure](const QString &reason, TQReadOnlyFile::Failure kind =
                                                          TQReadOnlyFile::Failure::Unreadable) -> std::optional<QByteArray> {
        if (error != nullptr)
            *error = reason;
        if (failure != nullptr)
            *failure = kind;
        return std::nullopt;
    };
    if (!isCompressedData(fileData))
        return fail(QStringLiteral("not a compressed document"));
    if (fileData.size() < kHeaderSize)
        return fail(QStringLiteral("compressed document header is incomplete"));
    const std::uint8_t version = std::uint8_t(fileData[4]);
    if (version != kVersion)
        return fail(QStringLiteral("unsupported compressed document version %1").arg(version));

    const std::uint64_t declaredSize = TQDocumentBytes::u64(fileData.data() + 5);
    const QByteArrayView stream = fileData.sliced(kHeaderSize);
    if (declaredSize > largestOutputForStreamLength(std::uint64_t(stream.size())))
        return fail(QStringLiteral("declared size %1 is more than the stream can hold").arg(declaredSize));
    // The plain document is a file read into memory like any other.
    if (declaredSize > std::uint64_t(TQReadOnlyFile::largestReadableSize()))
        return fail(QStringLiteral("declared size %1 is more than a document may have").arg(declaredSize),
                    TQReadOnlyFile::Failure::TooLarge);

    std::optional<QByteArray> plain = TQMemoryGuard::allocateBytes(std::size_t(declaredSize));
    if (!plain)
        return fail(QStringLiteral("cannot allocate %1 bytes").arg(declaredSize), TQReadOnlyFile::Failure::NoMemory);
    TQDZStreamEnd end;
    const std::size_t produced =
        decompressTQDZStream(reinterpret_cast<std::uint8_t *>(plain->data()), std::size_t(declaredSize),
                             reinterpret_cast<const std::uint8_t *>(stream.data()), std::size_t(stream.size()), &end);
    if (end == TQDZStreamEnd::OutputFull)
        return fail(QStringLiteral("stream describes more than the declared %1 bytes").arg(declaredSize));
    if (end != TQDZStreamEnd::Complete)
        return fail(QStringLiteral("stream copies bytes it has not written"));
    if (produced != declaredSize)
        return fail(QStringLiteral("stream ends after %1 of %2 bytes").arg(produced).arg(declaredSize));
    return plain;
}
