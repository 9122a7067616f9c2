/*
 * Checks a reader that walks through a block of bytes with a cursor, each read taking its value at
 * the cursor and moving it on. The tests build the bytes in a known order and must read them back
 * in that order, since nothing in the data marks the type of a value. A read that does not fit
 * returns zero or no value and sets the overrun flag, so a caller can check once after a series of
 * reads.
 */
#include "document/TQDataLoader.h"
#include "document/TQDecoder.h"

#include "tests/support/TQTestRecordWriter.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

using Writer = TQTestRecordWriter;

// The first five reads take 2 + 4 + 8 + 4 + 8 = 26 bytes. The byte 0x80 is read as signed, any
// nonzero byte such as 2 is true, and the first tag character lands in the highest byte. Ending
// exactly at the last byte is no overrun.
TEST(TQDataLoader, ReadsValuesInSequenceAndAdvancesTheCursor)
{
    const QByteArray data = Writer::uint16Bytes(0xBEEF) + Writer::uint32Bytes(0xFFFFFFFEu)
                            + Writer::uint64Bytes(1ULL << 40) + Writer::floatBytes(0.75f)
                            + Writer::doubleBytes(-3.5) + QByteArray("\x80\x00\x02", 3) + QByteArray("SrPR");
    TQDataLoader loader;
    ASSERT_TRUE(loader.initWithData(data));
    EXPECT_EQ(loader.getTwoBytes(), 0xBEEF);
    EXPECT_EQ(loader.getInt(), -2);
    EXPECT_EQ(loader.getInteger(), 1LL << 40);
    EXPECT_EQ(loader.getFloat(), 0.75f);
    EXPECT_EQ(loader.getDouble(), -3.5);
    EXPECT_EQ(loader.dataLoc(), 26u);
    EXPECT_EQ(loader.getChar(), -128);
    EXPECT_FALSE(loader.getBool());
    EXPECT_TRUE(loader.getBoolean());
    EXPECT_EQ(loader.getTag(), 0x53725052u);
    EXPECT_TRUE(loader.atEnd());
    EXPECT_FALSE(loader.overrun());
}

// The integers, the float and the UTF-16 text are stored high byte first here, but the double is
// in the writer's usual order, because flipping leaves doubles alone. The string length of 4
// counts bytes, not characters.
TEST(TQDataLoader, FlippedBytesSwapIntegersAndFloatsButNotDoubles)
{
    QByteArray data("\x12\x34", 2);
    data += QByteArray("\x00\x00\x00\x05", 4);
    data += QByteArray("\x3F\x40\x00\x00", 4); // 0.75f big-endian
    data += Writer::doubleBytes(2.5);
    data += QByteArray("\x00\x41\x00\x42", 4);
    TQDataLoader loader(data);
    loader.setFlipBytes(true);
    EXPECT_EQ(loader.getTwoBytes(), 0x1234);
    EXPECT_EQ(loader.getFourBytes(), 5u);
    EXPECT_EQ(loader.getFloat(), 0.75f);
    EXPECT_EQ(loader.getDouble(), 2.5);
    EXPECT_EQ(loader.getUnicodeStringWithLength(4), QStringLiteral("AB"));
}

// The block holds 13 doubles, 3 floats, 9 four-byte integers and 3 two-byte integers, 158 bytes in
// all. Matrices are stored row by row, so the third double is m13 and the fourth m21.
TEST(TQDataLoader, RecordReads)
{
    QByteArray data;
    for (double value : {1.0, 2.0, 3.0, -1.0, -2.0, -3.0, 0.5, 0.25, 0.125, 7.0, 8.0, 9.0, 0.5})
        data += Writer::doubleBytes(value);
    for (float value : {0.5f, -0.25f, 8.0f})
        data += Writer::floatBytes(value);
    for (std::uint32_t value : {1u, 0xFFFFFFFFu, 0u, 2u, 3u, 4u, 5u, 6u, 7u})
        data += Writer::uint32Bytes(value);
    data += Writer::uint16Bytes(65535) + Writer::uint16Bytes(0) + Writer::uint16Bytes(32768);
    TQDataLoader loader(data);
    const MatrixRec matrix = loader.getMatrixRec();
    EXPECT_EQ(matrix.m13, 3.0);
    EXPECT_EQ(matrix.m21, -1.0);
    EXPECT_EQ(matrix.m33, 0.125);
    const ColorRec color = loader.getColorRec();
    EXPECT_EQ(color.red, 7.0);
    EXPECT_EQ(color.blue, 9.0);
    EXPECT_EQ(color.alpha, 0.5);
    const VectorRec widened = loader.getVectorRecFromFloatArray();
    EXPECT_EQ(widened.x, 0.5);
    EXPECT_EQ(widened.y, -0.25);
    EXPECT_EQ(widened.z, 8.0);
    const IntMatrixRec rotation = loader.getIntMatrixRec();
    EXPECT_EQ(rotation.m11, 1);
    EXPECT_EQ(rotation.m12, -1);
    EXPECT_EQ(rotation.m21, 2);
    EXPECT_EQ(rotation.m33, 7);
    // A second loader has its own cursor, so jumping about here does not disturb the first one.
    // Offset 72 is past the nine matrix doubles, and the last 6 bytes are the three two-byte
    // colour parts.
    TQDataLoader colours(data);
    colours.setDataLoc(72);
    const QColor colorObject = colours.getColor();
    EXPECT_EQ(colorObject.redF(), 7.0f);
    EXPECT_NEAR(colorObject.alphaF(), 0.5, 1e-4);
    colours.setDataLoc(std::uint64_t(data.size()) - 6);
    EXPECT_EQ(colours.getColorFromRGBColor().toRgb(), QColor::fromRgbF(1.0f, 0.0f, 32768 / 65535.0f).toRgb());
    const ColorRec rgb = loader.getColorRecFromRGBColor();
    EXPECT_EQ(rgb.red, 1.0);
    EXPECT_EQ(rgb.green, 0.0);
    // Two-byte parts are divided by 65535, not 65536, so 65535 gives exactly 1 and 32768 slightly
    // more than 0.5. The record has no alpha, which is set to 1.
    EXPECT_EQ(rgb.blue, 32768 / 65535.0);
    EXPECT_EQ(rgb.alpha, 1.0);
    EXPECT_TRUE(loader.atEnd());
    EXPECT_FALSE(loader.overrun());
}

// The same bytes give 0.1 as diffuse through the cursor but as ambient through the tagged decoder,
// so the two orders must not be unified. The cursor read takes 3 x 8 + 4 = 28 bytes and leaves the
// four zero bytes unread.
TEST(TQDataLoader, MaterialComesDiffuseFirstUnlikeTheTagMap)
{
    const QByteArray material = Writer::doubleBytes(0.1) + Writer::doubleBytes(0.2) + Writer::doubleBytes(0.3)
                                + Writer::uint32Bytes(25) + QByteArray(4, '\0');
    TQDataLoader loader(material);
    const ReflectivityRec cursor = loader.getReflectivityRec();
    EXPECT_EQ(cursor.diffuse, 0.1);
    EXPECT_EQ(cursor.ambient, 0.2);
    EXPECT_EQ(cursor.specular, 0.3);
    EXPECT_EQ(cursor.focus, 25);
    EXPECT_EQ(loader.dataLoc(), 28u);

    const QByteArray record = Writer().addRecord("REFL", material).data();
    const ReflectivityRec tagged = TQDecoder(record).decodeReflectivityRecForKey("REFL");
    EXPECT_EQ(tagged.ambient, 0.1);
    EXPECT_EQ(tagged.diffuse, 0.2);

    const QByteArray legacy = Writer::floatBytes(0.5f) + Writer::floatBytes(0.75f) + Writer::floatBytes(1.0f)
                              + Writer::uint16Bytes(30);
    TQDataLoader legacyLoader(legacy);
    const ReflectivityRec old = legacyLoader.getReflectivityRecFromLegacyRec();
    EXPECT_EQ(old.diffuse, 0.5);
    EXPECT_EQ(old.ambient, 0.75);
    EXPECT_EQ(old.specular, 1.0);
    EXPECT_EQ(old.focus, 30);
    EXPECT_TRUE(legacyLoader.atEnd());
}

TEST(TQDataLoader, TagWithNulFourthCharacterEndsInABlank)
{
    // The length is passed because a QByteArray made from the bare literal would stop at the NUL.
    // The tag becomes 0x41424320.
    const QByteArray data("ABC\0", 4);
    TQDataLoader loader(data);
    EXPECT_EQ(loader.getTag(),
              (std::uint32_t('A') << 24) | (std::uint32_t('B') << 16) | (std::uint32_t('C') << 8) | ' ');
}

TEST(TQDataLoader, StringsAndData)
{
    QByteArray data = Writer::uint32Bytes(5) + "hello";
    // A string array is a count followed by strings, each with its own length. Length 0 gives an
    // empty string in the list, not a failure.
    data += Writer::uint32Bytes(2) + Writer::uint32Bytes(1) + "a" + Writer::uint32Bytes(0);
    data += QByteArray("\x41\x00\xE5\x00", 4);
    data += "rest";
    TQDataLoader loader(data);
    EXPECT_EQ(loader.getString(), QStringLiteral("hello"));
    EXPECT_EQ(loader.getArrayOfStrings(), QStringList({"a", ""}));
    EXPECT_EQ(loader.getUnicodeStringWithLength(4), QStringLiteral(u"Aå"));
    const std::optional<QByteArrayView> view = loader.getDataViewWithLength(2);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->toByteArray(), QByteArray("re"));
    EXPECT_EQ(loader.getDataWithLength(2), QByteArray("st"));
    EXPECT_FALSE(loader.overrun());
}

// 0xFF cannot occur in UTF-8. The two bytes are still consumed and the overrun flag stays clear,
// so bad text can be told from missing data.
TEST(TQDataLoader, InvalidUtf8GivesNoneButMovesOn)
{
    const QByteArray data("\xFF\xFEok");
    TQDataLoader loader(data);
    EXPECT_FALSE(loader.getStringWithLength(2).has_value());
    EXPECT_EQ(loader.getStringWithLength(2), QStringLiteral("ok"));
    EXPECT_FALSE(loader.overrun());
}

// Each read needs more than the one byte there is. The failed read moves the cursor to the end, so
// the following getByte() gives 0 and not the 2 that was left.
TEST(TQDataLoader, ReadsPastTheEndAnswerZeroAndMarkTheOverrun)
{
    struct Case {
        const char *name;
        std::function<bool(TQDataLoader &)> readIsEmpty;
    };
    const Case cases[] = {
        {"u16", [](TQDataLoader &l) { return l.getTwoBytes() == 0; }},
        {"u32", [](TQDataLoader &l) { return l.getFourBytes() == 0; }},
        {"u64", [](TQDataLoader &l) { return l.getEightBytes() == 0; }},
        {"f64", [](TQDataLoader &l) { return l.getDouble() == 0.0; }},
        {"rect", [](TQDataLoader &l) { return l.getCGRect() == QRectF(); }},
        {"data", [](TQDataLoader &l) { return !l.getDataWithLength(3).has_value(); }},
        {"huge data", [](TQDataLoader &l) { return !l.getDataWithLength(~0ULL).has_value(); }},
        {"string", [](TQDataLoader &l) { return !l.getString().has_value(); }},
        {"strings", [](TQDataLoader &l) { return !l.getArrayOfStrings().has_value(); }},
        {"image", [](TQDataLoader &l) { return !l.getImage().has_value(); }},
        {"bytes",
         [](TQDataLoader &l) {
             // Filled with ones beforehand, so the zeros show that a failed read clears the
             // caller's buffer.
             char buffer[4] = {1, 1, 1, 1};
             return !l.getBytes_length(buffer, sizeof buffer) && buffer[0] == 0 && buffer[3] == 0;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data("\x02", 1);
        TQDataLoader loader(data);
        EXPECT_TRUE(c.readIsEmpty(loader));
        EXPECT_TRUE(loader.overrun());
        EXPECT_TRUE(loader.atEnd());
        EXPECT_EQ(loader.getByte(), 0);
    }
}

TEST(TQDataLoader, DeclaredLengthsBeyondTheDataAreRefused)
{
    const QByteArray stringData = Writer::uint32Bytes(10) + "short";
    TQDataLoader string(stringData);
    EXPECT_FALSE(string.getString().has_value());
    EXPECT_TRUE(string.overrun());

    // The declared length would be -1 if it were taken as signed, and so could slip past a check
    // against the four bytes present.
    const QByteArray imageData = Writer::uint32Bytes(0xFFFFFFFFu) + "png?";
    TQDataLoader image(imageData);
    EXPECT_FALSE(image.getImage().has_value());
    EXPECT_TRUE(image.overrun());
}

// Each string needs at least four bytes for its length, so this count would need over 8 GB, while
// four bytes follow. The count can therefore be refused before a list is sized from it.
TEST(TQDataLoader, CountOfStringsBeyondTheDataIsRefusedWithoutAllocating)
{
    const QByteArray data = Writer::uint32Bytes(0x7FFFFFFF) + Writer::uint32Bytes(0);
    TQDataLoader loader(data);
    EXPECT_FALSE(loader.getArrayOfStrings().has_value());
    EXPECT_TRUE(loader.overrun());
}

TEST(TQDataLoader, NoDataGivesNoReaderAndCursorStaysInBounds)
{
    TQDataLoader empty;
    EXPECT_FALSE(empty.initWithData(QByteArrayView()));
    EXPECT_EQ(empty.getFourBytes(), 0u);
    EXPECT_TRUE(empty.overrun());

    const QByteArray data("abcdef");
    TQDataLoader loader(data);
    loader.setDataLoc(100);
    EXPECT_EQ(loader.dataLoc(), 6u);
    loader.setDataLoc(2);
    // The length sets where reading ends, counted from the start of the data: from offset 2 two
    // bytes fit, and a third is refused although "ef" follows.
    loader.setDataLength(4);
    EXPECT_EQ(loader.dataLength(), 4u);
    EXPECT_EQ(loader.getDataWithLength(2), QByteArray("cd"));
    EXPECT_FALSE(loader.getDataWithLength(1).has_value());
    // A length beyond the real data is cut to 6, so a shortened range can be widened again but not
    // past the bytes given.
    loader.setDataLength(1000);
    EXPECT_EQ(loader.dataLength(), 6u);
}

TEST(TQDataLoader, ImageWithLengthPrefix)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    // The extra byte shows that the image read consumes exactly the declared length.
    const QByteArray data = Writer::uint32Bytes(std::uint32_t(png.size())) + png + "x";
    TQDataLoader loader(data);
    const std::optional<QImage> decoded = loader.getImage();
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), QSize(2, 2));
    EXPECT_EQ(loader.bytesRemaining(), 1u);
}

} // namespace
