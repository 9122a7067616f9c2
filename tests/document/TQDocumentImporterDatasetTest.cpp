/*
 * Checks how tagged volumetric dataset records are decoded, from intact blocks through damaged
 * ones to grids too big to allocate. The tests build a record with the writer, pass it through the
 * small decode helpers and compare the resulting dataset. The stored form of a block follows from
 * its byte length set against the number of points its dimensions give, so the cases are chosen by
 * byte count. Damage is graded: a malformed block costs values of its own grid, while dimensions
 * outside the format empty both grids. The process log is shared state that a capture borrows for
 * a scope, so it must exist before the decode it observes.
 */
#include "document/TQDocumentImporter.h"

#include "foundation/RecordConversions.h"
#include "platform/TQLog.h"
#include "display/TQVolumetricDataset.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/DatasetTestSupport.h"
#include "tests/support/RecordMatchers.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtEndian>

#include "tests/support/ByteLists.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Writer = TQTestRecordWriter;

// Joins the writer's 8-byte encodings with no header or padding, so N values give exactly 8N
// bytes, the full length of a grid block in double form.
QByteArray doubles(std::initializer_list<double> values)
{
    QByteArray result;
    for (double value : values)
        result += Writer::doubleBytes(value);
    return result;
}

// Collects process-log lines while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        // The sink captures this object's address, so the capture must stay where it was built
        // while it is installed. The setter hands back the sink it replaces, which is kept for the
        // destructor.
        m_previous = TQLog::setProcessLogSink([this](const QString &line) { lines << line; });
    }
    // Puts the earlier sink back, so captures that overlap must end in the reverse order of their
    // creation. Tests that loop over cases make one per pass, which keeps each case's lines apart.
    ~LogCapture() { TQLog::setProcessLogSink(m_previous); }
    QStringList lines;

private:
    TQLog::Sink m_previous;
};

std::shared_ptr<TQVolumetricDataset> decode(const Writer &record)
{
    // The bytes are held in a local so that they stay alive until the decoder has returned.
    const QByteArray data = record.data();
    return TQDocumentImporter::decodeVolumetricDatasetWithData(data);
}

// Writes only the input grid's dimensions and block, so the voxel type seen afterwards comes from
// the block's form or the default, not from a stored VOX# tag.
std::shared_ptr<TQVolumetricDataset> decodeGrid(IntVectorRec dimensions, const QByteArray &rawd)
{
    return decode(Writer().addIntVector("NRAW", dimensions).addRecord("RAWD", rawd));
}

// Counterpart of decodeGrid for the voxel grid: no input grid is written, so whatever the voxels
// hold comes from the VOXD block alone.
std::shared_ptr<TQVolumetricDataset> decodeVoxels(IntVectorRec dimensions, const QByteArray &voxd)
{
    return decode(Writer().addIntVector("NVOX", dimensions).addRecord("VOXD", voxd));
}

// The three parts of a voxel that the stored forms carry, listed as value, visible, selected.
// Packed and one-byte forms use one bit for each, in that order from the lowest bit.
struct VoxelExpectation {
    float value;
    int visible;
    int selected;
};

void expectVoxels(const TQVolumetricDataset &dataset, std::initializer_list<VoxelExpectation> expected)
{
    // A failed ASSERT leaves only this helper, not the calling test. It has to come first because
    // the loop indexes the voxels by the expected count.
    ASSERT_EQ(dataset.voxels().size(), expected.size());
    size_t n = 0;
    for (const VoxelExpectation &e : expected) {
        const VoxelRec &voxel = dataset.voxels()[n];
        EXPECT_EQ(voxel.value, e.value) << "voxel " << n;
        EXPECT_EQ(voxel.visible, e.visible) << "voxel " << n;
        EXPECT_EQ(voxel.selected, e.selected) << "voxel " << n;
        ++n;
    }
}

class TQDocumentImporterDataset : public DatasetDefaultsTest
{
};

TEST_F(TQDocumentImporterDataset, GridValuesInBitByteAndDoubleForms)
{
    // Eight points make the forms easy to tell apart: 1 byte is the bit form, 8 bytes the byte
    // form and 64 bytes the double form.
    const IntVectorRec cube(2, 2, 2);

    const auto bits = decodeGrid(cube, bytes({0b10100101}));
    EXPECT_THAT(bits->inputData(), ElementsAreArray({1.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 1.0}));
    EXPECT_EQ(bits->voxelType(), VoxelDataTypeBinary);

    // Values from 128 up show that the bytes are read as unsigned: 200 must come out as 200.0, not
    // as -56.0.
    const auto byteValues = decodeGrid(cube, bytes({0, 1, 2, 127, 128, 200, 254, 255}));
    EXPECT_THAT(byteValues->inputData(), ElementsAreArray({0.0, 1.0, 2.0, 127.0, 128.0, 200.0, 254.0, 255.0}));
    EXPECT_EQ(byteValues->voxelType(), VoxelDataTypeBinary);

    // Up to 2N - 1 bytes still read as bytes; the rest is ignored.
    const auto paddedBytes = decodeGrid(cube, bytes({9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_THAT(paddedBytes->inputData(), ElementsAreArray({9.0, 8.0, 7.0, 6.0, 5.0, 4.0, 3.0, 2.0}));

    // 1e-300 and 1e300 lie outside the range of a float, so they survive only if the values stay
    // doubles all the way through.
    const auto doubleValues = decodeGrid(cube, doubles({-1.5, 0.0, 2.25, 1e-300, 3.0, -0.0, 1e300, 7.125}));
    EXPECT_THAT(doubleValues->inputData(), ElementsAreArray({-1.5, 0.0, 2.25, 1e-300, 3.0, -0.0, 1e300, 7.125}));
    EXPECT_EQ(doubleValues->voxelType(), VoxelDataTypeDouble);

    // Three points with 24 bytes are again exactly 8N, here with a count that is not a multiple of
    // eight.
    const auto column = decodeGrid(intVectorRecMake(1, 1, 3), doubles({0.5, 1.5, 2.5}));
    EXPECT_THAT(column->inputData(), ElementsAreArray({0.5, 1.5, 2.5}));
    EXPECT_EQ(column->inputGridCount(), 3);
}

TEST_F(TQDocumentImporterDataset, VoxelRecordsInEveryStoredForm)
{
    // Packed: 0x0A = 0b001010, voxel 0 bits 0..2 = 0,1,0 and voxel 1 bits 3..5 = 1,0,0.
    expectVoxels(*decodeVoxels(intVectorRecMake(1, 1, 8), bytes({0x0A, 0x00, 0x00})),
                 {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    // Packed over two groups: voxel 7 is bits 21..23 of the first, voxel 9
    // bits 3..5 of the second (value and selected).
    expectVoxels(*decodeVoxels(intVectorRecMake(2, 1, 5), bytes({0, 0, 0b11100000, 0b00101000, 0, 0})),
                 {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
                  {0, 0, 0}, {1, 0, 1}});

    // One byte a voxel.
    expectVoxels(*decodeVoxels(intVectorRecMake(1, 2, 2), bytes({0b001, 0b010, 0b100, 0b111})),
                 {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}});

    // Five bytes a voxel: bit 0 of the flag byte is not read.
    QByteArray five = Writer::floatBytes(2.5f) + bytes({0x06}) + Writer::floatBytes(-1.0f) + bytes({0x01});
    // In the flag byte 0x06 has bits 1 and 2 set, so the first voxel is visible and selected. 0x01
    // sets only bit 0, so the second is neither, and its value still comes from the float.
    expectVoxels(*decodeVoxels(intVectorRecMake(1, 1, 2), five), {{2.5f, 1, 1}, {-1.0f, 0, 0}});

    // Six bytes a voxel.
    QByteArray six = Writer::floatBytes(0.25f) + bytes({1, 0}) + Writer::floatBytes(4.0f) + bytes({0, 1});
    // Here the flags take a whole byte each after the 4-byte float, visible first and then
    // selected.
    expectVoxels(*decodeVoxels(intVectorRecMake(2, 1, 1), six), {{0.25f, 1, 0}, {4.0f, 0, 1}});

    // Eight bytes a voxel, copied as held (padding up to 8M + 7 ignored).
    QByteArray eight = Writer::floatBytes(3.5f) + bytes({1, 1, 0, 0}) + Writer::floatBytes(-7.0f) +
                       bytes({0, 1, 0xAA, 0xBB}) + bytes({1});
    // Two voxels take 16 bytes and one byte of padding makes 17, within the limit of 8 * 2 + 7 =
    // 23.
    const auto held = decodeVoxels(intVectorRecMake(1, 2, 1), eight);
    expectVoxels(*held, {{3.5f, 1, 1}, {-7.0f, 0, 1}});
    // 0xAA is the third byte after the float, past visible and selected, so the reserved bytes are
    // carried over rather than cleared.
    EXPECT_EQ(held->voxels()[1].reserved[0], 0xAA);
}

TEST_F(TQDocumentImporterDataset, RecordWithoutTagsTakesTheStatedDefaults)
{
    const QByteArray empty;
    // A record of no bytes still yields a dataset, so callers get an object filled with defaults
    // and not a null pointer.
    const auto dataset = TQDocumentImporter::decodeVolumetricDatasetWithData(empty);
    EXPECT_FALSE(dataset->title().has_value());
    EXPECT_FALSE(dataset->visible());
    EXPECT_EQ(dataset->displayMode(), 0);
    EXPECT_EQ(dataset->voxelType(), VoxelDataTypeDouble);
    EXPECT_EQ(dataset->colorScale(), 0);
    EXPECT_TRUE(dataset->remapColorScale());
    EXPECT_FALSE(dataset->lockDataRange());
    // The minimum surface colour is the one colour without a default; its absence stays visible to
    // the caller, while the other two fall back to opaque red and opaque white.
    EXPECT_FALSE(dataset->minSurfaceColor().has_value());
    EXPECT_EQ(dataset->maxSurfaceColor(), colorFromColorRec(colorRecMake(1, 0, 0, 1)));
    EXPECT_EQ(dataset->truncationColor(), colorFromColorRec(colorRecMake(1, 1, 1, 1)));
    EXPECT_EQ(dataset->threshold().min, 0.0);
    EXPECT_EQ(dataset->threshold().max, 1.0);
    EXPECT_EQ(dataset->pointSize(), 0.0);
    EXPECT_EQ(dataset->opacity(), 0.0);
    EXPECT_EQ(dataset->inputDataRange().min, 0.0);
    EXPECT_EQ(dataset->inputDataRange().max, 1.0);
    EXPECT_FALSE(dataset->showAbsoluteValues());
    EXPECT_FALSE(dataset->showSaturation());
    EXPECT_FALSE(dataset->showExpandedView());
    EXPECT_THAT(dataset->inputPlotRangeMin(), VectorEq(vectorRecMake(0, 0, 0)));
    EXPECT_THAT(dataset->inputPlotRangeMax(), VectorEq(vectorRecMake(1, 1, 1)));
    EXPECT_TRUE(dataset->inputData().empty());
    EXPECT_TRUE(dataset->voxels().empty());
}

TEST_F(TQDocumentImporterDataset, EveryStoredSettingIsRead)
{
    // The settings are chosen to differ from the defaults checked in the test above, for example
    // mode 4 against 0, RMAP false against true and RANG -3..9 against 0..1, so a tag that is not
    // read shows up as a failure.
    const auto dataset = decode(Writer()
                                    .addText("TITL", QStringLiteral("Density ρ"))
                                    .addBool("VISI", true)
                                    .addInt32("MODE", 4)
                                    .addInt32("VOX#", 1)
                                    .addInt32("SCAL", 13)
                                    .addBool("RMAP", false)
                                    .addBool("LOCK", true)
                                    .addLegacyColor("COLR", colorRecMake(0.5, 0.25, 1, 1))
                                    .addLegacyColor("MAXC", colorRecMake(0, 1, 0, 0.5))
                                    .addLegacyColor("TRNC", colorRecMake(0, 0, 0, 1))
                                    .addRange("THRS", rangeRecMake(0.2, 0.7))
                                    .addDouble("SIZE", 4.5)
                                    .addDouble("OPAC", 0.75)
                                    .addRange("RANG", rangeRecMake(-3, 9))
                                    .addBool("*ABS", true)
                                    .addBool("*SAT", true)
                                    .addVector("RMIN", vectorRecMake(-0.5, 0, 0.25))
                                    .addVector("RMAX", vectorRecMake(0.5, 2, 1.25))
                                    .addBool("*EXP", true));
    EXPECT_EQ(dataset->title(), QStringLiteral("Density ρ"));
    EXPECT_TRUE(dataset->visible());
    EXPECT_EQ(dataset->displayMode(), 4);
    // Without a grid the stored voxel type stands.
    EXPECT_EQ(dataset->voxelType(), 1);
    EXPECT_EQ(dataset->colorScale(), 13);
    EXPECT_FALSE(dataset->remapColorScale());
    EXPECT_TRUE(dataset->lockDataRange());
    // COLR feeds the minimum surface colour and MAXC the maximum one, so distinct colours catch a
    // swap of the two tags.
    EXPECT_EQ(dataset->minSurfaceColor(), colorFromColorRec(colorRecMake(0.5, 0.25, 1, 1)));
    EXPECT_EQ(dataset->maxSurfaceColor(), colorFromColorRec(colorRecMake(0, 1, 0, 0.5)));
    EXPECT_EQ(dataset->truncationColor(), colorFromColorRec(colorRecMake(0, 0, 0, 1)));
    EXPECT_EQ(dataset->threshold().min, 0.2);
    EXPECT_EQ(dataset->threshold().max, 0.7);
    EXPECT_EQ(dataset->pointSize(), 4.5);
    EXPECT_EQ(dataset->opacity(), 0.75);
    EXPECT_EQ(dataset->inputDataRange().min, -3.0);
    EXPECT_EQ(dataset->inputDataRange().max, 9.0);
    EXPECT_TRUE(dataset->showAbsoluteValues());
    EXPECT_TRUE(dataset->showSaturation());
    EXPECT_THAT(dataset->inputPlotRangeMin(), VectorEq(vectorRecMake(-0.5, 0, 0.25)));
    EXPECT_THAT(dataset->inputPlotRangeMax(), VectorEq(vectorRecMake(0.5, 2, 1.25)));
    EXPECT_TRUE(dataset->showExpandedView());
}

TEST_F(TQDocumentImporterDataset, EmptyGridsKeepTheStoredVoxelType)
{
    // One capture spans both decodes below, because neither an empty grid nor a missing block
    // counts as damage and the log must stay empty to the end.
    LogCapture log;
    // A zero dimension: no values, whatever the block holds.
    const auto flat = decode(Writer().addInt32("VOX#", 1).addIntVector("NRAW", intVectorRecMake(4, 0, 4))
                                 .addRecord("RAWD", doubles({1, 2})));
    EXPECT_TRUE(flat->inputData().empty());
    EXPECT_EQ(flat->voxelType(), 1);
    // Dimensions without a block: no values, the dimensions kept.
    const auto blockless = decode(Writer().addIntVector("NRAW", intVectorRecMake(3, 3, 3))
                                      .addIntVector("NVOX", intVectorRecMake(2, 2, 2)));
    EXPECT_TRUE(blockless->inputData().empty());
    EXPECT_TRUE(blockless->voxels().empty());
    EXPECT_THAT(blockless->numInputData(), IntVectorEq(intVectorRecMake(3, 3, 3)));
    // With no VOX# tag and no block to derive a type from, the default type remains.
    EXPECT_EQ(blockless->voxelType(), VoxelDataTypeDouble);
    EXPECT_TRUE(log.lines.isEmpty());
}

// A dataset record with both grids; the voxel block goes before a record of
// its own, so an empty one is still present.
Writer recordWithGrids(IntVectorRec nraw, const QByteArray &rawd, IntVectorRec nvox, const QByteArray &voxd)
{
    Writer record;
    record.addText("TITL", QStringLiteral("kept")).addIntVector("NRAW", nraw);
    // A null array leaves the RAWD tag out, while QByteArray(0, '\0') is empty but not null and
    // writes a block of no bytes. The two mean different things to the decoder: a missing block is
    // accepted quietly, an empty one for a non-empty grid is damage.
    if (!rawd.isNull())
        record.addRecord("RAWD", rawd);
    // NVOX comes after its block here, so the decoder has to cope with voxel bytes that arrive
    // before their dimensions.
    record.addRecord("VOXD", voxd).addIntVector("NVOX", nvox);
    return record;
}

void expectOneDamageLine(const LogCapture &log, const char *block)
{
    // Exactly one line is required, so damage that is reported twice fails too. The check also
    // guards the access to the first line, though a failure returns only from this helper.
    ASSERT_EQ(log.lines.size(), 1);
    const QString start = QStringLiteral("TQDocumentImporter: a dataset's %1 block").arg(QLatin1String(block));
    EXPECT_TRUE(log.lines[0].startsWith(start)) << log.lines[0].toStdString();
}

// The 8 bytes of value whose first `held` bytes are those of `value` and the
// rest zero.
double doublePrefix(double value, int held)
{
    // For -1.1 and 5 held bytes this keeps the low mantissa bytes and zeroes the top three, which
    // carry the sign and exponent. The result is a tiny positive number rather than zero, so the
    // case can tell a partly read value from a dropped one.
    const QByteArray bytes = Writer::doubleBytes(value).left(held) + QByteArray(8 - held, '\0');
    return qFromLittleEndian<double>(bytes.constData());
}

TEST_F(TQDocumentImporterDataset, GridBlocksShortOrLongOfTheirFormKeepTheValuesTheyHold)
{
    struct Case {
        const char *name;
        IntVectorRec nraw;
        QByteArray rawd;
        std::vector<double> values;
        int voxelType;
    };
    // Sixteen points in bit form need 2 bytes, so one byte fills the first eight and the rest read
    // as zero. The double cases all exceed the 2N - 1 bytes that still count as byte form: 24
    // bytes for 8 points, 21 for 4, 17 for 2 and 32 for 3. Missing values become zero and surplus
    // bytes are dropped.
    const Case cases[] = {
        {"bit form short of its bytes", {4, 4, 1}, bytes({0b10100101}),
         {1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, VoxelDataTypeBinary},
        {"bit form without a byte", {1, 2, 2}, QByteArray(0, '\0'), {0, 0, 0, 0}, VoxelDataTypeBinary},
        {"double form short of 8N", {2, 2, 2}, doubles({1.5, -2.0, 3.25}), {1.5, -2.0, 3.25, 0, 0, 0, 0, 0},
         VoxelDataTypeDouble},
        {"double form ending inside a value", {1, 1, 4}, doubles({0.5, 7.0}) + Writer::doubleBytes(-1.1).left(5),
         {0.5, 7.0, doublePrefix(-1.1, 5), 0}, VoxelDataTypeDouble},
        {"double form one byte longer than 8N", {2, 1, 1}, doubles({4.0, 5.0}) + bytes({0x7F}), {4.0, 5.0},
         VoxelDataTypeDouble},
        {"double form a value longer than 8N", {1, 1, 3}, doubles({1, 2, 3, 99}), {1, 2, 3}, VoxelDataTypeDouble},
    };
    // Two voxels with two bytes use the intact one-byte form: 0b011 is value 1 and visible, 0b110
    // is visible and selected.
    const IntVectorRec voxelGrid(1, 1, 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto dataset = decode(recordWithGrids(c.nraw, c.rawd, voxelGrid, bytes({0b011, 0b110})));
        EXPECT_EQ(dataset->title(), QStringLiteral("kept"));
        EXPECT_THAT(dataset->inputData(), ElementsAreArray(c.values));
        EXPECT_EQ(dataset->voxelType(), c.voxelType);
        EXPECT_THAT(dataset->numInputData(), IntVectorEq(c.nraw));
        // The count follows the dimensions, not the bytes present, so a short block still gives a
        // full-sized grid.
        EXPECT_EQ(dataset->inputGridCount(), int64_t(c.values.size()));
        // The voxel grid is not touched by the damage.
        expectVoxels(*dataset, {{1, 1, 0}, {0, 1, 1}});
        expectOneDamageLine(log, "RAWD");
    }
}

TEST_F(TQDocumentImporterDataset, VoxelBlocksOfNoStoredFormZeroOnlyTheVoxels)
{
    struct Case {
        const char *name;
        IntVectorRec nvox;
        QByteArray voxd;
        std::vector<VoxelRec> voxels;
    };
    const IntVectorRec cube(2, 2, 2);
    const std::vector<VoxelRec> eightZeros(8);
    // Packed: the first group 0x0A 0x00 0x00 is complete (voxel 0 visible,
    // voxel 1 of value 1); the second group lacks a byte and reads as zero.
    std::vector<VoxelRec> firstGroupOnly(16);
    // Sixteen voxels need 6 bytes and the case supplies 5. The 0xFF bytes of the cut second group
    // must not leak into voxels 8 to 15.
    firstGroupOnly[0] = voxel(0, true);
    firstGroupOnly[1] = voxel(1, false);
    // With 8 voxels the fixed-size forms take 8, 40, 48 or 64 to 71 bytes, so 72 is the first
    // length past the padding allowed for the eight-byte form. The fill bytes are non-zero so that
    // anything read from such a block would show.
    const Case cases[] = {
        {"packed voxels short of a group", {4, 2, 2}, bytes({0x0A, 0x00, 0x00, 0xFF, 0xFF}), firstGroupOnly},
        {"packed voxels without a byte", cube, QByteArray(0, '\0'), eightZeros},
        {"two bytes a voxel", cube, QByteArray(16, '\x07'), eightZeros},
        {"three bytes a voxel", cube, QByteArray(24, '\x01'), eightZeros},
        {"four bytes a voxel", cube, QByteArray(32, '\x07'), eightZeros},
        {"seven bytes a voxel", cube, QByteArray(56, '\x01'), eightZeros},
        {"nine bytes a voxel", cube, QByteArray(72, '\x01'), eightZeros},
        {"many bytes a voxel", cube, QByteArray(200, '\x01'), eightZeros},
    };
    // Eight bytes for eight points are an intact byte form, so the input grid and its type must
    // come through whatever happens to the voxels.
    const QByteArray byteValues = bytes({1, 0, 1, 0, 1, 0, 1, 0});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto dataset = decode(recordWithGrids(cube, byteValues, c.nvox, c.voxd));
        EXPECT_EQ(dataset->title(), QStringLiteral("kept"));
        EXPECT_THAT(dataset->inputData(), ElementsAreArray({1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0}));
        EXPECT_EQ(dataset->voxelType(), VoxelDataTypeBinary);
        EXPECT_THAT(dataset->numVoxels(), IntVectorEq(c.nvox));
        EXPECT_EQ(dataset->voxelGridCount(), int64_t(c.voxels.size()));
        // In the test body a failed ASSERT ends the whole test, which keeps the loop below from
        // indexing past the end.
        ASSERT_EQ(dataset->voxels().size(), c.voxels.size());
        for (size_t n = 0; n < c.voxels.size(); ++n) {
            EXPECT_EQ(dataset->voxels()[n].value, c.voxels[n].value) << "voxel " << n;
            EXPECT_EQ(dataset->voxels()[n].visible, c.voxels[n].visible) << "voxel " << n;
            EXPECT_EQ(dataset->voxels()[n].selected, c.voxels[n].selected) << "voxel " << n;
        }
        expectOneDamageLine(log, "VOXD");
    }
}

TEST_F(TQDocumentImporterDataset, DimensionsOutsideTheFormatLeaveTheDatasetEmpty)
{
    struct Case {
        const char *name;
        IntVectorRec nraw;
        QByteArray rawd;
        IntVectorRec nvox;
    };
    const IntVectorRec cube(2, 2, 2);
    const QByteArray goodRawd = bytes({1, 0, 1, 0, 1, 0, 1, 0});
    // The products can mislead, so the dimensions need checking one by one: -2 * -2 * 2 is 8, just
    // the size of the block, and 65536 * 65536 is 2^32, which wraps to 0 in 32 bits and would pass
    // for an empty grid. The last case is about 2^93 and overflows even 64 bits. The case without
    // a block shows that a negative dimension is refused even when there is nothing to read.
    const Case cases[] = {
        {"negative grid dimension", {-2, -2, 2}, goodRawd, cube},
        {"negative dimension without a block", {2, -1, 2}, QByteArray(), cube},
        {"grid too large for the format", {1024, 1024, 1024}, goodRawd, cube},
        {"grid beyond 32 bits", {65536, 65536, 1}, goodRawd, cube},
        {"negative voxel dimension", cube, goodRawd, {2, 2, -2}},
        {"voxel grid beyond 32 bits", cube, goodRawd, {2147483647, 2147483647, 2147483647}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto dataset = decode(recordWithGrids(c.nraw, c.rawd, c.nvox, bytes({1, 1, 1, 1, 1, 1, 1, 1})));
        EXPECT_EQ(dataset->title(), QStringLiteral("kept"));
        // One bad grid clears both, including the one whose dimensions and block are in order, and
        // a single line reports it.
        EXPECT_TRUE(dataset->inputData().empty());
        EXPECT_TRUE(dataset->voxels().empty());
        EXPECT_THAT(dataset->numInputData(), IntVectorEq(intVectorRecMake(0, 0, 0)));
        EXPECT_THAT(dataset->numVoxels(), IntVectorEq(intVectorRecMake(0, 0, 0)));
        // The 8-byte block would give the binary type if it were used, so the default here shows
        // that a refused dataset takes no type from its block.
        EXPECT_EQ(dataset->voxelType(), VoxelDataTypeDouble);
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("TQDocumentImporter: a dataset's"))) << log.lines[0].toStdString();
    }
}

// A grid the format allows that the machine cannot hold: a short block of
// 512 x 512 x 1023 points still asks for every point (2 GB of values or
// voxel records) in a child process left room for a quarter of that.
TEST_F(TQDocumentImporterDataset, GridsTooLargeForMemoryAreLeftOutInsteadOfCrashing)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops the process on a failed allocation instead of throwing";
#endif
    // In this style the child starts the test program afresh and runs up to the death test,
    // instead of carrying on from a fork of the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 512 * 512 * 1023 is 268,173,312 points, or 2,145,386,496 bytes at 8 bytes each, just below
    // 2^31.
    const IntVectorRec huge(512, 512, 1023);
    const IntVectorRec cube(2, 2, 2);
    const QByteArray cubeValues = bytes({1, 0, 1, 0, 1, 0, 1, 0});
    struct Case {
        const char *name;
        IntVectorRec nraw;
        QByteArray rawd;
        IntVectorRec nvox;
        QByteArray voxd;
        std::vector<double> keptValues;
        IntVectorRec keptDimensions;
        const char *logged;
    };
    // The outcomes differ by grid. Without memory for the input grid the whole dataset is left
    // empty, its small voxel grid included; without memory for the voxels the input values and
    // dimensions stay. The blocks are also far too short, yet only the memory line may be logged.
    const Case cases[] = {
        {"input grid", huge, bytes({0xff}), cube, bytes({0x01}), {}, IntVectorRec(),
         "TQDocumentImporter: no memory for a dataset's input grid of 512 x 512 x 1023 points; the dataset is left empty"},
        {"voxel grid", cube, cubeValues, huge, bytes({0x01, 0x02, 0x03}), {1, 0, 1, 0, 1, 0, 1, 0}, cube,
         "TQDocumentImporter: no memory for a dataset's voxel grid of 512 x 512 x 1023 points; its voxels are left out"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Writer record = recordWithGrids(c.nraw, c.rawd, c.nvox, c.voxd);
        // The statement runs in the child, so the address limit (512ul << 20 is 512 MiB) does not
        // touch the other tests. Failed expectations there would not reach the parent, so the
        // checks are folded into the exit code, and 0 means that both the dataset and the log were
        // as expected.
        EXPECT_EXIT(
            {
                address_space_limit::leaveRoomFor(512ul << 20);
                LogCapture log;
                const auto dataset = decode(record);
                const bool kept = dataset->title() == QStringLiteral("kept") && dataset->inputData() == c.keptValues
                                  && dataset->voxels().empty()
                                  && ::testing::Matches(IntVectorEq(c.keptDimensions))(dataset->numInputData())
                                  && ::testing::Matches(IntVectorEq(IntVectorRec()))(dataset->numVoxels());
                const bool logged = log.lines == QStringList{QString::fromUtf8(c.logged)};
                std::exit(kept && logged ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(TQDocumentImporterDataset, EachDatasetAsksForItsDrawingSide)
{
    // Created before the decode so that the request for a drawing side made during it is recorded.
    RecordingVolumeBuilder builder;
    const auto dataset = decode(Writer()
                                    .addIntVector("NRAW", intVectorRecMake(1, 1, 2))
                                    .addRecord("RAWD", bytes({3, 4}))
                                    .addIntVector("NVOX", intVectorRecMake(1, 1, 2))
                                    .addRecord("VOXD", bytes({0b011, 0b010})));
    ASSERT_EQ(builder.built.size(), 1u);
    EXPECT_EQ(dataset->graphicsVolume(), builder.built[0]);
    EXPECT_TRUE(dataset->needsCompleting());
    // Comparing addresses shows that the request refers to the dataset's own voxel storage and not
    // to a copy.
    EXPECT_EQ(builder.built[0]->request.voxels->data(), dataset->voxels().data());
    // Byte input is two-valued data: never oversampled.
    EXPECT_FALSE(builder.built[0]->request.oversampling);
}

TEST_F(TQDocumentImporterDataset, DatasetListReadsCountBlocksAndStopsAtTheEnd)
{
    auto titled = [](const char *title) { return Writer().addText("TITL", QString::fromLatin1(title)).data(); };
    // Builds a 32-bit count, then each record behind its own 32-bit length, then the raw tail. The
    // count is given separately from the records so that the two can disagree, and -1 is written
    // as 0xFFFFFFFF.
    auto list = [](qint32 count, const QList<QByteArray> &records, const QByteArray &tail = QByteArray()) {
        QByteArray payload = Writer::uint32Bytes(std::uint32_t(count));
        for (const QByteArray &record : records)
            payload += Writer::uint32Bytes(std::uint32_t(record.size())) + record;
        return payload + tail;
    };
    // The payload is a view that owns nothing, so the arrays passed in are named locals that
    // outlive the call. An untitled dataset gives "(none)", which keeps it distinct from no
    // dataset at all.
    auto titles = [](const std::optional<QByteArrayView> &payload) {
        QStringList result;
        for (const auto &dataset : TQDocumentImporter::decodeVolumetricDataWithData(payload))
            result << dataset->title().value_or(QStringLiteral("(none)"));
        return result;
    };

    const QByteArray two = list(2, {titled("A"), titled("B")});
    EXPECT_THAT(titles(two), ElementsAre("A", "B"));
    // Only count records are read; what follows is ignored.
    const QByteArray oneOfTwo = list(1, {titled("A"), titled("B")});
    EXPECT_THAT(titles(oneOfTwo), ElementsAre("A"));
    // A count beyond the records, a length past the end, a cut length field.
    const QByteArray threeOfTwo = list(3, {titled("A"), titled("B")});
    EXPECT_THAT(titles(threeOfTwo), ElementsAre("A", "B"));
    // The second record claims 500 bytes but only those of B follow, so it is dropped whole and A,
    // already read, is kept.
    const QByteArray pastTheEnd = list(2, {titled("A")}, Writer::uint32Bytes(500) + titled("B"));
    EXPECT_THAT(titles(pastTheEnd), ElementsAre("A"));
    const QByteArray cutLength = list(2, {titled("A")}, bytes({1, 0}));
    EXPECT_THAT(titles(cutLength), ElementsAre("A"));
    // An empty record is a dataset of defaults.
    const QByteArray emptyRecord = list(1, {QByteArray()});
    EXPECT_THAT(titles(emptyRecord), ElementsAre("(none)"));

    const QByteArray none = list(0, {titled("A")});
    const QByteArray negative = list(-1, {titled("A")});
    // The largest 32-bit signed count with no records behind it must simply end with an empty
    // list.
    const QByteArray hugeCount = list(0x7FFFFFFF, {});
    const QByteArray cutCount = bytes({2, 0});
    const QByteArray emptyPayload;
    for (const QByteArray &payload : {none, negative, hugeCount, cutCount, emptyPayload})
        EXPECT_TRUE(titles(payload).isEmpty());
    // No payload at all gives the same empty list as a payload of no bytes.
    EXPECT_TRUE(titles(std::nullopt).isEmpty());
}

} // namespace
