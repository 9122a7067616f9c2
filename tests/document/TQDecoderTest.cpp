/*
 * Checks how a container of tagged binary records is split up and read back. A record is a
 * four-byte tag, a four-byte little-endian payload length and the payload. The tests lay out such
 * bytes, through Writer or by hand, then read them with the static dictionaryForData, which gives
 * the tag map or nothing, or with a decoder object, whose typed calls interpret one payload each.
 * Two rules recur: a caller's default stands in only for an absent tag, and a fixed-width read of
 * a short payload fills up with zeros. Each test builds its own bytes and keeps them in a local
 * that outlives the decoder, because returned views point into them.
 */
#include "document/TQDecoder.h"
#include "foundation/TQReflectivity.h"

#include "tests/support/RecordMatchers.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "tests/support/ByteLists.h"

namespace {

using Writer = TQTestRecordWriter;

TEST(TQDecoder, VersionRecordReadsAsInt32AndOneTrailingByteIsIgnored)
{
    // Written by hand so that the format itself is pinned down, independently of Writer: tag,
    // length 4, then the value 10 with its lowest byte first, 12 bytes in all.
    const QByteArray record = QByteArray("FVER") + bytes({4, 0, 0, 0, 0x0A, 0, 0, 0});
    ASSERT_EQ(record.size(), 12);

    const TQDecoder decoder(record);
    EXPECT_EQ(decoder.decodeIntForKey("FVER"), 10);

    // The thirteenth byte is too short to be a record header. It must neither add a record nor
    // make the container count as damaged, so both ways of reading are tried on it.
    const QByteArray withExtraByte = record + bytes({0x7F});
    const TQDecoder extended(withExtraByte);
    EXPECT_EQ(extended.count(), 1);
    EXPECT_EQ(extended.decodeIntForKey("FVER"), 10);

    const std::optional<TQDecoder::TagMap> map = TQDecoder::dictionaryForData(withExtraByte);
    ASSERT_TRUE(map.has_value());
    ASSERT_EQ(map->size(), 1);
    EXPECT_EQ(map->value(QStringLiteral("FVER")).toByteArray(), bytes({0x0A, 0, 0, 0}));
}

TEST(TQDecoder, EmptyContainerAnswersEveryDefault)
{
    // No bytes at all is a valid container with no records. The map is therefore present and
    // empty, which callers can tell from the missing map that damaged data gives.
    const QByteArray empty;
    const std::optional<TQDecoder::TagMap> map = TQDecoder::dictionaryForData(empty);
    ASSERT_TRUE(map.has_value());
    EXPECT_TRUE(map->isEmpty());

    const TQDecoder decoder(empty);
    EXPECT_EQ(decoder.count(), 0);
    EXPECT_FALSE(decoder.hasKey("ANY?"));
    EXPECT_FALSE(decoder.dataForKey("ANY?").has_value());
    EXPECT_FALSE(decoder.copyDataForKey("ANY?").has_value());
    // Starts at a value the call could not produce here, so the check for 0 proves that the length
    // is written even when nothing is found and the returned pointer is null.
    qsizetype length = 99;
    EXPECT_EQ(decoder.copyBytesForKey_length("ANY?", length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(decoder.decodeIntForKey("ANY?"), 0);
    EXPECT_EQ(decoder.decodeIntegerForKey("ANY?"), 0);
    EXPECT_EQ(decoder.decodeLongForKey("ANY?"), 0);
    EXPECT_EQ(decoder.decodeShortForKey("ANY?"), 0);
    // The odd one among the numeric defaults: an absent char reads as the digit character '0',
    // code 48, and not as a zero byte.
    EXPECT_EQ(decoder.decodeCharForKey("ANY?"), '0');
    EXPECT_EQ(decoder.decodeFloatForKey("ANY?"), 0.0f);
    EXPECT_EQ(decoder.decodeDoubleForKey("ANY?"), 0.0);
    EXPECT_FALSE(decoder.decodeBoolForKey("ANY?"));
    EXPECT_EQ(decoder.decodePointForKey("ANY?"), QPointF(0, 0));
    EXPECT_EQ(decoder.decodeSizeForKey("ANY?"), QSizeF(0, 0));
    EXPECT_EQ(decoder.decodeCGRectForKey("ANY?"), QRectF());
    EXPECT_FALSE(decoder.decodeStringForKey("ANY?").has_value());
    EXPECT_FALSE(decoder.decodeArrayOfStringsForKey("ANY?").has_value());
    EXPECT_FALSE(decoder.decodeImageForKey("ANY?").has_value());

    EXPECT_EQ(decoder.decodeIntForKey_default("ANY?", -7), -7);
    // 2 to the 40th does not fit in 32 bits, so a default passed through an int on its way would
    // come back changed.
    EXPECT_EQ(decoder.decodeIntegerForKey_default("ANY?", 1LL << 40), 1LL << 40);
    EXPECT_EQ(decoder.decodeShortForKey_default("ANY?", -3), -3);
    EXPECT_EQ(decoder.decodeCharForKey_default("ANY?", 'x'), 'x');
    EXPECT_EQ(decoder.decodeFloatForKey_default("ANY?", 2.5f), 2.5f);
    EXPECT_EQ(decoder.decodeDoubleForKey_default("ANY?", 0.125), 0.125);
    EXPECT_TRUE(decoder.decodeBoolForKey_default("ANY?", true));
    EXPECT_EQ(decoder.decodeStringForKey_default("ANY?", QStringLiteral("fallback")), QStringLiteral("fallback"));
}

TEST(TQDecoder, DefaultsApplyOnlyToAbsentTags)
{
    // Every stored value here equals what an empty read would give (0, false, empty text), while
    // the defaults asked for below differ. A decoder that took zero or empty to mean absent would
    // return 42, true or "fallback".
    const QByteArray data = Writer().addInt32("INT#", 0).addBool("NO?!", false).addText("TEXT", "").data();
    const TQDecoder decoder(data);
    EXPECT_EQ(decoder.decodeIntForKey_default("INT#", 42), 0);
    EXPECT_FALSE(decoder.decodeBoolForKey_default("NO?!", true));
    // The text is present (a single NUL) and empty: the default is not taken.
    EXPECT_EQ(decoder.decodeStringForKey_default("TEXT", QStringLiteral("fallback")), QString());
}

TEST(TQDecoder, AbsentRecordsReadTheirDocumentedDefaults)
{
    const TQDecoder decoder;
    // The default range is 0 to 1 rather than 0 to 0, and the default colours below are opaque
    // black, with alpha 1. These records do not simply fall back to all zeros as the vector,
    // matrix and material do.
    const RangeRec range = decoder.decodeRangeRecForKey("RNGE");
    EXPECT_EQ(range.min, 0.0);
    EXPECT_EQ(range.max, 1.0);
    EXPECT_THAT(decoder.decodeColorRecForKey("COLR"), ColorEq(colorRecMake(0, 0, 0, 1)));
    EXPECT_THAT(decoder.legacyDecodeColorRecForKey("COLR"), ColorEq(colorRecMake(0, 0, 0, 1)));
    const ReflectivityRec material = decoder.decodeReflectivityRecForKey("REFL");
    EXPECT_EQ(material.ambient, 0.0);
    EXPECT_EQ(material.diffuse, 0.0);
    EXPECT_EQ(material.specular, 0.0);
    EXPECT_EQ(material.focus, 0);
    const VectorRec vector = decoder.decodeVectorForKey("FRAC");
    EXPECT_EQ(vector.x, 0.0);
    EXPECT_EQ(vector.z, 0.0);
    EXPECT_EQ(decoder.decodeMatrixForKey("ORI!").m33, 0.0);
    EXPECT_EQ(decoder.decodeIntMatrixForKey("ROT!").m11, 0);

    EXPECT_THAT(decoder.decodeColorRecForKey_default("COLR", colorRecMake(0.1, 0.2, 0.3, 0.4)),
                ColorEq(colorRecMake(0.1, 0.2, 0.3, 0.4)));
    EXPECT_THAT(decoder.legacyDecodeColorRecForKey_default("COLR", colorRecMake(1, 1, 0, 1)),
                ColorEq(colorRecMake(1, 1, 0, 1)));
    EXPECT_EQ(decoder.decodeVectorForKey_default("FRAC", vectorRecMake(1, 2, 3)).y, 2.0);
    EXPECT_EQ(decoder.decodeIntVectorForKey_default("NVOX", intVectorRecMake(4, 5, 6)).z, 6);
    EXPECT_EQ(decoder.decodeRangeRecForKey_default("RNGE", rangeRecMake(-1, 2)).min, -1.0);
    EXPECT_EQ(decoder.decodeReflectivityRecForKey_default("REFL", reflectivityRecMake(0.5, 0.6, 0.7, 8)).focus, 8);

    // Unlike the optional results of the colour and image calls, the material object is never null
    // for an absent tag: the caller gets one with every value zero.
    const std::shared_ptr<TQReflectivity> absentMaterial = decoder.decodeReflectivityForKey("REFL");
    ASSERT_NE(absentMaterial, nullptr);
    EXPECT_EQ(absentMaterial->ambient(), 0.0);
    EXPECT_EQ(absentMaterial->diffuse(), 0.0);
    EXPECT_EQ(absentMaterial->specular(), 0.0);
    EXPECT_EQ(absentMaterial->focus(), 0);
}

TEST(TQDecoder, RecordsReadTheirByteLayouts)
{
    // The values make a swap of rows and columns visible. Elements run along the rows, so m12 is 2
    // and m21 is 4, and in the integer matrix the same two places hold -1 and 1.
    const MatrixRec matrix(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const IntMatrixRec rotation(0, -1, 0, 1, 0, 0, 0, 0, -1);
    const QByteArray data = Writer()
                                .addVector("FRAC", vectorRecMake(0.25, -0.5, 1e-9))
                                .addIntVector("NVOX", intVectorRecMake(-3, 40, 7))
                                .addMatrix("ORI!", matrix)
                                .addIntMatrix("ROT!", rotation)
                                .addRange("RNGE", rangeRecMake(-2.5, 7.25))
                                .addColor("BCOL", colorRecMake(0.1, 0.2, 0.3, 0.4))
                                .addFloats("COLR", {0.5f, 0.25f, 1.0f, 1.0f})
                                .addReflectivity("REFL", reflectivityRecMake(0.3, 0.6, 0.9, 40))
                                .data();
    const TQDecoder decoder(data);
    // Exact comparison is right for these doubles, even for ones like 0.3 that binary cannot hold
    // exactly: the same eight bytes are written and read back with no arithmetic between.
    const VectorRec vector = decoder.decodeVectorForKey("FRAC");
    EXPECT_EQ(vector.x, 0.25);
    EXPECT_EQ(vector.y, -0.5);
    EXPECT_EQ(vector.z, 1e-9);
    const IntVectorRec counts = decoder.decodeIntVectorForKey("NVOX");
    EXPECT_EQ(counts.x, -3);
    EXPECT_EQ(counts.y, 40);
    EXPECT_EQ(counts.z, 7);
    const MatrixRec readMatrix = decoder.decodeMatrixForKey("ORI!");
    EXPECT_EQ(readMatrix.m12, 2.0);
    EXPECT_EQ(readMatrix.m21, 4.0);
    EXPECT_EQ(readMatrix.m33, 9.0);
    const IntMatrixRec readRotation = decoder.decodeIntMatrixForKey("ROT!");
    EXPECT_EQ(readRotation.m12, -1);
    EXPECT_EQ(readRotation.m21, 1);
    EXPECT_EQ(readRotation.m33, -1);
    const RangeRec range = decoder.decodeRangeRecForKey("RNGE");
    EXPECT_EQ(range.min, -2.5);
    EXPECT_EQ(range.max, 7.25);
    EXPECT_THAT(decoder.decodeColorRecForKey("BCOL"), ColorEq(colorRecMake(0.1, 0.2, 0.3, 0.4)));
    // The legacy colour widens each f32 exactly.
    EXPECT_THAT(decoder.legacyDecodeColorRecForKey("COLR"), ColorEq(colorRecMake(0.5, 0.25, 1.0, 1.0)));
    const ReflectivityRec material = decoder.decodeReflectivityRecForKey("REFL");
    EXPECT_EQ(material.ambient, 0.3);
    EXPECT_EQ(material.diffuse, 0.6);
    EXPECT_EQ(material.specular, 0.9);
    EXPECT_EQ(material.focus, 40);
    const std::shared_ptr<TQReflectivity> object = decoder.decodeReflectivityForKey("REFL");
    EXPECT_EQ(object->diffuse(), 0.6);
    EXPECT_EQ(object->focus(), 40);
}

TEST(TQDecoder, ColourObjects)
{
    const QByteArray data = Writer()
                                .addColor("BCOL", colorRecMake(1.0, 0.5, 0.0, 0.25))
                                .addLegacyColor("LCOL", colorRecMake(0.0, 0.0, 1.0, 1.0))
                                .data();
    const TQDecoder decoder(data);
    const std::optional<QColor> color = decoder.decodeColorForKey("BCOL");
    ASSERT_TRUE(color.has_value());
    // QColor keeps each channel as a 16-bit integer, so a double does not come back exactly: 0.5
    // is stored as 32768 of 65535 and reads as about 0.500008. The tolerance of 1e-4 covers that
    // rounding.
    EXPECT_NEAR(color->redF(), 1.0, 1e-4);
    EXPECT_NEAR(color->greenF(), 0.5, 1e-4);
    EXPECT_NEAR(color->alphaF(), 0.25, 1e-4);
    const std::optional<QColor> legacy = decoder.legacyDecodeColorForKey("LCOL");
    ASSERT_TRUE(legacy.has_value());
    EXPECT_EQ(legacy->toRgb(), QColor(Qt::blue).toRgb());

    EXPECT_FALSE(decoder.decodeColorForKey("NONE").has_value());
    EXPECT_FALSE(decoder.legacyDecodeColorForKey("NONE").has_value());
    EXPECT_EQ(decoder.decodeColorForKey_default("NONE", QColor(Qt::green)), QColor(Qt::green));
    EXPECT_EQ(decoder.legacyDecodeColorForKey_default("NONE", QColor(Qt::red)), QColor(Qt::red));
    // A present colour is read even when a default is given.
    EXPECT_EQ(decoder.legacyDecodeColorForKey_default("LCOL", QColor(Qt::red))->toRgb(), QColor(Qt::blue).toRgb());
}

TEST(TQDecoder, MaterialPayloadsOfOtherLengths)
{
    // Three doubles fill bytes 0 to 23, the focus sits at 24, four zero bytes follow, and the 99.0
    // at offset 32 is surplus. A longer payload must still give its leading fields and ignore the
    // rest.
    QByteArray forty = Writer::doubleBytes(0.1) + Writer::doubleBytes(0.2) + Writer::doubleBytes(0.3)
                       + Writer::uint32Bytes(12) + QByteArray(4, '\0') + Writer::doubleBytes(99.0);
    ASSERT_EQ(forty.size(), 40);
    const QByteArray data =
        Writer().addRecord("LONG", forty).addRecord("SHRT", Writer::doubleBytes(0.75)).data();
    const TQDecoder decoder(data);
    const ReflectivityRec longer = decoder.decodeReflectivityRecForKey("LONG");
    EXPECT_EQ(longer.ambient, 0.1);
    EXPECT_EQ(longer.specular, 0.3);
    EXPECT_EQ(longer.focus, 12);
    // Eight bytes hold the ambient value only. The other fields become 0 and not the 1 of the
    // given default, because a default replaces an absent record as a whole and never fills in the
    // missing part of a short one.
    const ReflectivityRec shorter =
        decoder.decodeReflectivityRecForKey_default("SHRT", reflectivityRecMake(1, 1, 1, 1));
    EXPECT_EQ(shorter.ambient, 0.75);
    EXPECT_EQ(shorter.diffuse, 0.0);
    EXPECT_EQ(shorter.specular, 0.0);
    EXPECT_EQ(shorter.focus, 0);
}

TEST(TQDecoder, ListOfVectors)
{
    // A vector takes three doubles, 24 bytes. CUT! declares two vectors, which need 48 bytes, and
    // has 47. HUGE declares over four thousand million with room for one, so the count has to be
    // checked against the payload before any memory is set aside for it.
    const QByteArray data = Writer()
                                .addVectorList("VTXS", {vectorRecMake(1, 2, 3), vectorRecMake(-4, 5.5, 6)})
                                .addVectorList("NONE", {})
                                .addRecord("CUT!", Writer::uint32Bytes(2) + QByteArray(47, '\1'))
                                .addRecord("HUGE", Writer::uint32Bytes(0xFFFFFFFFu) + QByteArray(24, '\0'))
                                .data();
    const TQDecoder decoder(data);
    qsizetype count = -1;
    const std::optional<std::vector<VectorRec>> vertices = decoder.decodeArrayOfVectorsWithCount_forKey(count, "VTXS");
    ASSERT_TRUE(vertices.has_value());
    ASSERT_EQ(count, 2);
    EXPECT_EQ((*vertices)[1].x, -4.0);
    EXPECT_EQ((*vertices)[1].y, 5.5);
    EXPECT_EQ((*vertices)[0].z, 3.0);

    // A list that declares zero vectors is a present, empty list with its count set to 0, in
    // contrast to the failed reads below, which give no list.
    const std::optional<std::vector<VectorRec>> none = decoder.decodeArrayOfVectorsWithCount_forKey(count, "NONE");
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(count, 0);

    for (const char *tag : {"CUT!", "HUGE", "ABSN"}) {
        SCOPED_TRACE(tag);
        // Set again on every pass, so that each tag is checked by itself: a failed read must leave
        // the caller's count as it was instead of writing 0.
        count = 77;
        EXPECT_FALSE(decoder.decodeArrayOfVectorsWithCount_forKey(count, tag).has_value());
        EXPECT_EQ(count, 77);
    }
}

TEST(TQDecoder, LastRecordOfATagWins)
{
    const QByteArray data =
        Writer().addInt32("ATPS", 1).addInt32("OTHR", 5).addInt32("ATPS", 2).addInt32("ATPS", 3).data();
    const TQDecoder decoder(data);
    // Four records went in, but the count is of distinct tags. Repeats of ATPS replace the earlier
    // value, so 3 is left, and the OTHR record between them is not disturbed.
    EXPECT_EQ(decoder.count(), 2);
    EXPECT_EQ(decoder.decodeIntForKey("ATPS"), 3);
    EXPECT_EQ(decoder.decodeIntForKey("OTHR"), 5);

    const std::optional<TQDecoder::TagMap> map = TQDecoder::dictionaryForData(data);
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->value(QStringLiteral("ATPS")).toByteArray(), Writer::uint32Bytes(3));
}

TEST(TQDecoder, EmptyPayloadIsPresentOnlyWhenABytefollowsTheRecord)
{
    const QByteArray followed = Writer().addRecord("ZERO", {}).addByte("NEXT", 1).data();
    // ZERO is in the map with no bytes, so its tag counts as present. Numbers and booleans read as
    // zero whatever default is passed, while text gives no value, since it lacks even the
    // terminating NUL that an empty text has.
    const TQDecoder decoder(followed);
    EXPECT_TRUE(decoder.hasKey("ZERO"));
    EXPECT_FALSE(decoder.decodeStringForKey("ZERO").has_value());
    EXPECT_FALSE(decoder.decodeBoolForKey_default("ZERO", true));
    EXPECT_EQ(decoder.decodeIntForKey_default("ZERO", 5), 0);
    EXPECT_EQ(decoder.decodeDoubleForKey_default("ZERO", 5.0), 0.0);
    EXPECT_EQ(decoder.decodeCGRectForKey("ZERO"), QRectF());
    EXPECT_TRUE(decoder.hasKey("NEXT"));

    // The same record as the last eight bytes is not a record at all.
    const QByteArray atEnd = Writer().addByte("NEXT", 1).addRecord("ZERO", {}).data();
    // NEXT takes nine bytes, which leaves exactly the eight of ZERO's header. A record is read
    // only while more than eight bytes remain, so this header is passed over as trailing bytes.
    const TQDecoder ending(atEnd);
    EXPECT_FALSE(ending.hasKey("ZERO"));
    EXPECT_TRUE(ending.hasKey("NEXT"));
}

TEST(TQDecoder, UpToEightTrailingBytesAreIgnored)
{
    // Eight is the telling case. Those bytes would form a whole header with the length 0xEEEEEEEE,
    // and if it were parsed the container would be rejected for running past its end. With nothing
    // after them they are ignored like the shorter remainders.
    for (int extra = 1; extra <= 8; ++extra) {
        SCOPED_TRACE(extra);
        const QByteArray data = Writer().addInt32("LGN#", 3).appendRaw(QByteArray(extra, '\xEE')).data();
        ASSERT_TRUE(TQDecoder::dictionaryForData(data).has_value());
        const TQDecoder decoder(data);
        EXPECT_EQ(decoder.count(), 1);
        EXPECT_EQ(decoder.decodeIntForKey("LGN#"), 3);
    }
}

TEST(TQDecoder, RecordRunningPastTheEndRejectsTopLevelAndEmptiesANestedDecoder)
{
    const QByteArray payload = Writer::uint32Bytes(7);
    // The second record declares five bytes and only four follow. The first record is intact,
    // which shows below that one bad length discards the whole container and not just the record
    // carrying it.
    const QByteArray data = Writer()
                                .addInt32("FVER", 10)
                                .addRecordDeclaringLength("STRS", std::uint32_t(payload.size() + 1), payload)
                                .data();
    EXPECT_FALSE(TQDecoder::dictionaryForData(data).has_value());

    // The constructor has no way to return nothing, so the same damage leaves it with an empty
    // map. From then on reads behave as for absent tags: FVER gives the caller's -1, not the 10
    // that was stored.
    const TQDecoder nested(data);
    EXPECT_EQ(nested.count(), 0);
    EXPECT_FALSE(nested.hasKey("FVER"));
    EXPECT_EQ(nested.decodeIntForKey_default("FVER", -1), -1);

    // A length near 4 GiB must not wrap around the bounds check.
    const QByteArray huge = Writer().addRecordDeclaringLength("HUGE", 0xFFFFFFFFu, "x").data();
    // The container is nine bytes long. In 32-bit arithmetic 8 + 0xFFFFFFFF wraps to 7, which
    // would seem to fit, so the end of the record has to be worked out in a wider type or compared
    // by subtraction.
    EXPECT_FALSE(TQDecoder::dictionaryForData(huge).has_value());
    EXPECT_EQ(TQDecoder(huge).count(), 0);
}

TEST(TQDecoder, FixedWidthReadsZeroPadShortPayloadsAndIgnoreExtraBytes)
{
    const QByteArray data = Writer()
                                .addRecord("SHRT", bytes({0x34, 0x12}))
                                .addRecord("LONG", bytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}))
                                .addRecord("NEG1", bytes({0xFF, 0xFF, 0xFF, 0xFF}))
                                .addRecord("RCT3", Writer::doubleBytes(1.5) + Writer::doubleBytes(-2.0)
                                                       + Writer::doubleBytes(3.0))
                                .data();
    // Missing high bytes are taken as zero, never as a copy of the sign. The four 0xFF bytes of
    // NEG1 are -1 as a 32-bit int but 4294967295 as a 64-bit value. A payload that is too long
    // gives its leading bytes, as LONG does.
    const TQDecoder decoder(data);
    EXPECT_EQ(decoder.decodeIntForKey("SHRT"), 0x1234);
    EXPECT_EQ(decoder.decodeIntegerForKey("SHRT"), 0x1234);
    EXPECT_EQ(decoder.decodeShortForKey("LONG"), 1);
    EXPECT_EQ(decoder.decodeIntForKey("LONG"), 1);
    EXPECT_EQ(decoder.decodeIntForKey("NEG1"), -1);
    EXPECT_EQ(decoder.decodeLongForKey("NEG1"), 0xFFFFFFFFLL);
    EXPECT_EQ(decoder.decodeCharForKey("SHRT"), 0x34);
    EXPECT_TRUE(decoder.decodeBoolForKey("SHRT"));
    // Only three of the rectangle's four doubles are there, so the height is zero, and a point
    // reads just the first two.
    EXPECT_EQ(decoder.decodeCGRectForKey("RCT3"), QRectF(1.5, -2.0, 3.0, 0.0));
    EXPECT_EQ(decoder.decodePointForKey("RCT3"), QPointF(1.5, -2.0));

    // Two bytes larger than the request and filled with a marker. Asking for four bytes of a
    // two-byte payload must write the payload and two zeros, and must leave the last two markers
    // alone.
    unsigned char buffer[6];
    std::memset(buffer, 0xAA, sizeof buffer);
    ASSERT_TRUE(decoder.getBytes_forKey(buffer, 4, "SHRT"));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(buffer), 6), bytes({0x34, 0x12, 0, 0, 0xAA, 0xAA}));
}

TEST(TQDecoder, FloatingPointAndBooleanPayloads)
{
    // These values would be spoilt by a detour through a narrower type: -1.0e-300 becomes zero as
    // a float, and minus 2 to the 50th does not fit in 32 bits. The boolean is stored as 2 because
    // any nonzero byte there has to read as true, not just 1.
    const QByteArray data = Writer()
                                .addFloat("F32!", 0.1f)
                                .addDouble("F64!", -1.0e-300)
                                .addByte("BOOL", 2)
                                .addInt16("I16!", -2)
                                .addInt64("I64!", -(1LL << 50))
                                .data();
    const TQDecoder decoder(data);
    EXPECT_EQ(decoder.decodeFloatForKey("F32!"), 0.1f);
    EXPECT_EQ(decoder.decodeDoubleForKey("F64!"), -1.0e-300);
    EXPECT_TRUE(decoder.decodeBoolForKey("BOOL"));
    EXPECT_EQ(decoder.decodeShortForKey("I16!"), -2);
    EXPECT_EQ(decoder.decodeIntegerForKey("I64!"), -(1LL << 50));
}

TEST(TQDecoder, TextPayloads)
{
    struct Case {
        const char *tag;
        QByteArray payload;
        std::optional<QString> expected;
    };
    // One NUL at the end is dropped if there is one, and the rest must be valid UTF-8. So TXT3
    // keeps the first of its two NULs as a character, and a bad byte or a sequence cut short voids
    // the whole text. Payloads containing a NUL are given with their length, since QByteArray
    // would otherwise stop at the first one.
    const Case cases[] = {
        {"TXT1", QByteArray("abc\0", 4), QStringLiteral("abc")},
        {"TXT2", QByteArray("\0", 1), QString()},
        {"TXT3", QByteArray("abc\0\0", 5), QString(QStringLiteral("abc")) + QChar(0)},
        {"TXT4", QByteArray("abc"), QStringLiteral("abc")},
        {"TXT5", QByteArray("\xC3\xA5ngstr\xC3\xB6m"), QStringLiteral(u"ångström")},
        {"TXT6", QByteArray("bad\xFF\0", 5), std::nullopt},
        {"TXT7", QByteArray("cut\xC3", 4), std::nullopt},
    };
    Writer writer;
    for (const Case &c : cases)
        writer.addRecord(c.tag, c.payload);
    // LAST is there to keep EMPT from being the final eight bytes, where it would not be read as a
    // record at all. This way the missing text comes from the empty payload and not from an absent
    // tag.
    writer.addRecord("EMPT", {}).addByte("LAST", 0);
    const QByteArray data = writer.data();
    const TQDecoder decoder(data);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(decoder.decodeStringForKey(c.tag), c.expected);
    }
    EXPECT_FALSE(decoder.decodeStringForKey("EMPT").has_value());
}

TEST(TQDecoder, ListOfTextsSkipsEmptyAndInvalidEntries)
{
    // Five entries go in and three come out. The zero-length entry and the invalid UTF-8 are
    // dropped without failing the list, while the lone NUL is a present, empty text and stays.
    // Callers cannot rely on positions matching the stored entries.
    const QByteArray payload =
        Writer::textListPayload({QByteArray(), QByteArray("A\0", 2), QByteArray("B"), QByteArray("\xFF"),
                                 QByteArray("\0", 1)});
    const QByteArray data = Writer().addRecord("VIPN", payload).addRecord("NONE", Writer::uint32Bytes(0)).data();
    const TQDecoder decoder(data);
    EXPECT_EQ(decoder.decodeArrayOfStringsForKey("VIPN"), QStringList({"A", "B", ""}));
    const std::optional<QStringList> none = decoder.decodeArrayOfStringsForKey("NONE");
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());
}

TEST(TQDecoder, ListOfTextsNeverReadsPastItsPayload)
{
    // A list payload is a count followed by entries, each a four-byte length and its bytes: 4 + 4
    // + 3 = 11 bytes here. Keeping the first six and adding one, as a case below does, leaves
    // three of the four bytes of the entry's length.
    const QByteArray oneEntry = Writer::uint32Bytes(1) + Writer::uint32Bytes(3) + "abc";
    struct Case {
        const char *name;
        QByteArray payload;
    };
    // Each of these breaks the framing of the list, not the text in it, and that voids the list as
    // a whole. Entries read before the break are not returned either, as the first case shows with
    // its one good entry out of three declared.
    const Case cases[] = {
        {"count beyond the entries", Writer::uint32Bytes(3) + Writer::uint32Bytes(1) + "a"},
        {"huge count", Writer::uint32Bytes(0xFFFFFFFFu)},
        {"entry longer than the payload", Writer::uint32Bytes(1) + Writer::uint32Bytes(100) + "abc"},
        {"entry length cut", oneEntry.first(oneEntry.size() - 5) + "\x01"},
        {"count cut", QByteArray("\x01\x00", 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = Writer().addRecord("VIPN", c.payload).data();
        EXPECT_FALSE(TQDecoder(data).decodeArrayOfStringsForKey("VIPN").has_value());
    }
}

TEST(TQDecoder, RawAccessReturnsThePayload)
{
    const QByteArray data = Writer().addRecord("PREV", "payload").addInt32("FVER", 9).data();
    const TQDecoder decoder(data);
    ASSERT_TRUE(decoder.dataForKey("PREV").has_value());
    EXPECT_EQ(decoder.dataForKey("PREV")->toByteArray(), QByteArray("payload"));
    // The map refers into the caller's bytes.
    EXPECT_EQ(decoder.dataForKey("PREV")->data(), data.constData() + 8);
    EXPECT_EQ(decoder.copyDataForKey("PREV"), QByteArray("payload"));
    qsizetype length = 0;
    // The copy is a bare array owned by the caller, so the length written beside it is the only
    // record of its size. It counts the payload alone, 7 bytes, without the header.
    const std::unique_ptr<std::uint8_t[]> copy = decoder.copyBytesForKey_length("PREV", length);
    ASSERT_EQ(length, 7);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(copy.get()), length), QByteArray("payload"));
    EXPECT_EQ(decoder.sourceLength(), data.size());
    // Tags of another length can never match.
    EXPECT_FALSE(decoder.hasKey("PRE"));
    EXPECT_FALSE(decoder.hasKey("PREVX"));
}

TEST(TQDecoder, TagsAreCaseSensitiveAndNonUtf8TagsAreSkipped)
{
    // The second tag is not valid UTF-8 and cannot become a map key, so its record is stepped over
    // by its length and the records after it are still found. The fourth tag is four bytes but
    // three characters: tags are measured in bytes.
    const QByteArray data = Writer()
                                .addInt32("itab", 1)
                                .addInt32(QByteArray("\xFF\xFE\xFD\xFC"), 2)
                                .addInt32("ITab", 3)
                                .addInt32(QByteArray("\xC3\xA5#?"), 4)
                                .data();
    const TQDecoder decoder(data);
    EXPECT_EQ(decoder.count(), 3);
    EXPECT_EQ(decoder.decodeIntForKey("itab"), 1);
    EXPECT_EQ(decoder.decodeIntForKey("ITab"), 3);
    EXPECT_EQ(decoder.decodeIntForKey(QByteArray("\xC3\xA5#?")), 4);

    const std::optional<TQDecoder::TagMap> map = TQDecoder::dictionaryForData(data);
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->size(), 3);
    EXPECT_TRUE(map->contains(QStringLiteral(u"å#?")));
}

TEST(TQDecoder, NestedContainersDecodeIndependently)
{
    const Writer inner = Writer().addDouble("SRAD", 1.25).addText("LABL", "Si1");
    const QByteArray data = Writer().addContainer("WINS", inner).addInt32("FVER", 3).data();
    const TQDecoder outer(data);
    // The payload of WINS is itself a run of records, so a second decoder can be set on the view
    // without copying. It sees that payload only, which is why the outer FVER is unknown to it.
    const TQDecoder nested(*outer.dataForKey("WINS"));
    EXPECT_EQ(nested.decodeDoubleForKey("SRAD"), 1.25);
    EXPECT_EQ(nested.decodeStringForKey("LABL"), QStringLiteral("Si1"));
    EXPECT_FALSE(nested.hasKey("FVER"));
}

TEST(TQDecoder, ImagePayloadDecodesAndGarbageGivesNone)
{
    // PNG loses nothing, so the pixel can be compared exactly after the round trip. The one
    // checked, (2, 1), is the last of the last row of the 3 by 2 image.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));

    const QByteArray data = Writer().addRecord("PREV", png).addRecord("JUNK", "not an image").data();
    const TQDecoder decoder(data);
    const std::optional<QImage> decoded = decoder.decodeImageForKey("PREV");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), QSize(3, 2));
    EXPECT_EQ(decoded->pixel(2, 1), qRgb(10, 200, 30));
    // The record is present but its bytes are no image. That gives the same empty result as an
    // absent tag, so a caller who must tell the two apart has to ask hasKey.
    EXPECT_FALSE(decoder.decodeImageForKey("JUNK").has_value());
}

} // namespace
