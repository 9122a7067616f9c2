#include "document/TQCompressedDocument.h"

#include "tests/support/TQTestBitWriter.h"
#include "tests/support/TQTestCompressor.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gtest/gtest.h>

#include <random>

namespace {

QByteArray decompressInto(std::size_t capacity, const QByteArray &stream, TQDZStreamEnd *end = nullptr)
{
    QByteArray out(qsizetype(capacity), '\x5A');
    const std::size_t produced = decompressTQDZStream(reinterpret_cast<std::uint8_t *>(out.data()), capacity,
                                                      reinterpret_cast<const std::uint8_t *>(stream.constData()),
                                                      std::size_t(stream.size()), end);
    return out.first(qsizetype(produced));
}

TEST(TQCompressedDocument, ContextHashMixesTheThreeBytes)
{
    EXPECT_EQ(TQCompressedDocument::contextHash('a', 'b', 'c'), 12933u);
    EXPECT_EQ(TQCompressedDocument::contextHash(0, 0, 0), 45797u);
    EXPECT_EQ(TQCompressedDocument::contextHash(255, 255, 255), 28154u);
}

TEST(TQCompressedDocument, StreamExamples)
{
    struct Case {
        const char *name;
        QByteArray stream;
        QByteArray expected;
    };
    const Case cases[] = {
        {"three stored bytes", QByteArray("xyz"), QByteArray("xyz")},
        {"one literal after an empty prediction", QByteArray("abc\x64"), QByteArray("abcd")},
        // A literal "a", then at the same context flag 1, width 0, length 5:
        // a copy overlapping the bytes it writes; two zero bits remain.
        {"overlapping run", QByteArray("aaa\x61\x94"), QByteArray(9, 'a')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQDZStreamEnd end = TQDZStreamEnd::MissingInput;
        EXPECT_EQ(decompressInto(64, c.stream, &end), c.expected);
        EXPECT_EQ(end, TQDZStreamEnd::Complete);
    }
}

TEST(TQCompressedDocument, ZeroLengthCopyOutputsNothingButRecordsItsPosition)
{
    // "aaa", a literal "a" (empty prediction at o = 3), then at o = 4 the
    // prediction 3 with a copy of length 0: nothing is output, and 4 becomes
    // the prediction of the same context, so the next step reads a flag.
    TQTestBitWriter bits;
    bits.writeBits('a', 8);
    bits.writeBits(0b10, 2);
    bits.writeBits(0, 4);
    bits.writeBits(0, 1);
    bits.writeBits('b', 8);
    TQDZStreamEnd end = TQDZStreamEnd::MissingInput;
    EXPECT_EQ(decompressInto(64, QByteArray("aaa") + bits.data(), &end), QByteArray("aaaab"));
    EXPECT_EQ(end, TQDZStreamEnd::Complete);

    // A copy right after it would read from its own, unwritten position: the
    // stream is refused rather than filled with whatever the buffer held.
    TQTestBitWriter unwritten;
    unwritten.writeBits('a', 8);
    unwritten.writeBits(0b10, 2);
    unwritten.writeBits(0, 4);
    unwritten.writeBits(0b10, 2);
    unwritten.writeBits(2, 4);
    EXPECT_EQ(decompressInto(64, QByteArray("aaa") + unwritten.data(), &end), QByteArray("aaaa"));
    EXPECT_EQ(end, TQDZStreamEnd::UnwrittenCopy);
    const QByteArray file = TQTestCompressor::documentHeader(6) + "aaa" + unwritten.data();
    EXPECT_FALSE(TQCompressedDocument::decompressedData(file).has_value());

    // A copy with a wide (8-bit) length field.
    TQTestBitWriter wide;
    wide.writeBits('a', 8);
    wide.writeBits(0b11, 2);
    wide.writeBits(20, 8);
    EXPECT_EQ(decompressInto(64, QByteArray("aaa") + wide.data()), QByteArray(24, 'a'));
}

TEST(TQCompressedDocument, DecoderNeverWritesPastItsCapacity)
{
    TQDZStreamEnd end = TQDZStreamEnd::Complete;
    // The run asks for nine bytes; only six fit.
    const QByteArray out = decompressInto(6, QByteArray("aaa\x61\x94"), &end);
    EXPECT_EQ(end, TQDZStreamEnd::OutputFull);
    EXPECT_EQ(out, QByteArray("aaaa"));

    // A literal with the output already full.
    EXPECT_EQ(decompressInto(3, QByteArray("abc\x64"), &end), QByteArray("abc"));
    EXPECT_EQ(end, TQDZStreamEnd::OutputFull);

    // Guard bytes after the capacity stay untouched.
    QByteArray buffer(16, '\x5A');
    const QByteArray stream = TQTestCompressor::compressedStream(QByteArray(200, 'q'));
    decompressTQDZStream(reinterpret_cast<std::uint8_t *>(buffer.data()), 8,
                         reinterpret_cast<const std::uint8_t *>(stream.constData()), std::size_t(stream.size()), &end);
    EXPECT_EQ(end, TQDZStreamEnd::OutputFull);
    EXPECT_EQ(buffer.sliced(8), QByteArray(8, '\x5A'));

    // A short copy from far back that ends exactly at the capacity.
    const QByteArray plain = QByteArray("ABCDEFGHIJKLMNOPQRST") + "DEFGHIJKLM";
    const QByteArray farStream = TQTestCompressor::compressedStream(plain);
    QByteArray guarded(plain.size() + 16, '\x5A');
    const std::size_t produced = decompressTQDZStream(
        reinterpret_cast<std::uint8_t *>(guarded.data()), std::size_t(plain.size()),
        reinterpret_cast<const std::uint8_t *>(farStream.constData()), std::size_t(farStream.size()), &end);
    EXPECT_EQ(end, TQDZStreamEnd::Complete);
    EXPECT_EQ(guarded.first(qsizetype(produced)), plain);
    EXPECT_EQ(guarded.sliced(plain.size()), QByteArray(16, '\x5A'));
}

TEST(TQCompressedDocument, MissingInputProducesNothing)
{
    TQDZStreamEnd end = TQDZStreamEnd::Complete;
    std::uint8_t out[4];
    EXPECT_EQ(decompressTQDZStream(nullptr, 4, reinterpret_cast<const std::uint8_t *>("abcd"), 4, &end), 0u);
    EXPECT_EQ(end, TQDZStreamEnd::MissingInput);
    EXPECT_EQ(decompressTQDZStream(out, 4, nullptr, 4, &end), 0u);
    EXPECT_EQ(end, TQDZStreamEnd::MissingInput);
}

TEST(TQCompressedDocument, RandomDocumentsRoundTripThroughTheTestCompressor)
{
    std::mt19937 random(20240517);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        // Sizes from a few bytes up; alphabets from repetitive to noise, so
        // both copy widths, literals after a failed prediction and runs occur.
        const int size = std::uniform_int_distribution<int>(0, trial < 10 ? 8 : 20000)(random);
        const int alphabet = std::uniform_int_distribution<int>(1, 256)(random);
        QByteArray plain(size, Qt::Uninitialized);
        for (char &byte : plain)
            byte = char(std::uniform_int_distribution<int>(0, alphabet - 1)(random));
        // Insert repeated stretches so long matches occur.
        for (int i = 0; i + 600 < size; i += 1500)
            std::memcpy(plain.data() + i + 300, plain.constData() + i, 300);

        const QByteArray document = TQTestCompressor::compressedDocument(plain);
        QString error;
        const std::optional<QByteArray> decoded = TQCompressedDocument::decompressedData(document, &error);
        ASSERT_TRUE(decoded.has_value()) << error.toStdString();
        EXPECT_EQ(*decoded, plain);
    }
}

TEST(TQCompressedDocument, CompressorUsesBothCopyWidths)
{
    const QByteArray plain = QByteArray("abcd") + QByteArray(1000, 'z') + "abcdefgh" + "abcdefgh";
    const QByteArray stream = TQTestCompressor::compressedStream(plain);
    EXPECT_LT(stream.size(), 40);
    const std::optional<QByteArray> decoded =
        TQCompressedDocument::decompressedData(TQTestCompressor::documentHeader(std::uint64_t(plain.size())) + stream);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, plain);
}

TEST(TQCompressedDocument, HeaderAndSizeChecks)
{
    const QByteArray plain = TQTestRecordWriter().addInt32("FVER", 10).addText("NOTE", "compressed").data();
    const QByteArray stream = TQTestCompressor::compressedStream(plain);
    const std::uint64_t size = std::uint64_t(plain.size());
    struct Case {
        const char *name;
        QByteArray file;
        bool accepted;
    };
    const Case cases[] = {
        {"version 1", TQTestCompressor::documentHeader(size) + stream, true},
        {"version 2", TQTestCompressor::documentHeader(size, 2) + stream, false},
        {"version 0", TQTestCompressor::documentHeader(size, 0) + stream, false},
        {"header cut", TQTestCompressor::documentHeader(size).first(9), false},
        {"plain magic missing", QByteArray("TQDX") + TQTestCompressor::documentHeader(size).sliced(4) + stream, false},
        // The stream ends early: fewer bytes than declared is an error, not
        // a short document.
        {"declares one byte more", TQTestCompressor::documentHeader(size + 1) + stream, false},
        {"stream cut", TQTestCompressor::documentHeader(size) + stream.first(stream.size() - 4), false},
        // Decoding would pass the declared size.
        {"declares one byte less", TQTestCompressor::documentHeader(size - 1) + stream, false},
        // More than any stream of this length can expand to: refused before
        // anything is allocated.
        {"declares 2^63 bytes", TQTestCompressor::documentHeader(1ULL << 63) + stream, false},
        {"declares 2^64 - 1 bytes", TQTestCompressor::documentHeader(~0ULL) + stream, false},
        {"empty document", TQTestCompressor::documentHeader(0), true},
        {"two-byte document", TQTestCompressor::documentHeader(2) + "ab", true},
        {"stream shorter than declared prefix", TQTestCompressor::documentHeader(3) + "ab", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const std::optional<QByteArray> decoded = TQCompressedDocument::decompressedData(c.file, &error);
        EXPECT_EQ(decoded.has_value(), c.accepted) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), c.accepted);
    }
    EXPECT_EQ(*TQCompressedDocument::decompressedData(TQTestCompressor::documentHeader(size) + stream), plain);
}

TEST(TQCompressedDocument, LargestExpansionBoundsTheDeclaredSize)
{
    EXPECT_EQ(TQCompressedDocument::largestOutputForStreamLength(0), 0u);
    EXPECT_EQ(TQCompressedDocument::largestOutputForStreamLength(3), 3u);
    // 8 bits: one 6-bit short copy of 15 bytes.
    EXPECT_EQ(TQCompressedDocument::largestOutputForStreamLength(4), 18u);
    // 80 bits: eight 10-bit copies of 255 bytes.
    EXPECT_EQ(TQCompressedDocument::largestOutputForStreamLength(13), 3u + 8 * 255);

    // The densest stream there is reaches the bound: a literal, then long runs.
    TQTestBitWriter bits;
    bits.writeBits('a', 8);
    for (int i = 0; i < 8; ++i) {
        bits.writeBits(0b11, 2);
        bits.writeBits(255, 8);
    }
    const QByteArray stream = QByteArray("aaa") + bits.data();
    const std::uint64_t produced = 4 + 8 * 255;
    EXPECT_LE(produced, TQCompressedDocument::largestOutputForStreamLength(std::uint64_t(stream.size())));
    EXPECT_TRUE(TQCompressedDocument::decompressedData(TQTestCompressor::documentHeader(produced) + stream));
}

TEST(TQCompressedDocument, MagicAloneMarksACompressedDocument)
{
    EXPECT_TRUE(TQCompressedDocument::isCompressedData(QByteArray("TQDZ")));
    EXPECT_TRUE(TQCompressedDocument::isCompressedData(QByteArray("TQDZ\x02rest")));
    EXPECT_FALSE(TQCompressedDocument::isCompressedData(QByteArray("TQD")));
    EXPECT_FALSE(TQCompressedDocument::isCompressedData(QByteArray("tqdz....")));
    EXPECT_FALSE(TQCompressedDocument::isCompressedData(QByteArray("FVER\x04\0\0\0", 8)));
}

} // namespace
