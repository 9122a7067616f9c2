/*
 * Checks how a unit cell frame turns a coordinate range into a block of whole cells, and how its
 * settings pass through defaults, archives, copies and red-blue stereo. init() gives a new frame
 * the settings held in the defaults; a range calculation then stores the block from which the
 * getters, origins, corners and faces are read. The fixture points the shared defaults at a
 * temporary store before a test body runs. The block is working state: neither an archive nor a
 * copy carries it.
 */
#include "model/TQUnitCellFrame.h"

#include "foundation/MatrixMath.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQUserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TQUnitCellFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is switched before the factory values are registered, so that they land in the
        // one that init() and loadDefaults() read.
        TQUserDefaults::useIsolatedStore(m_folder.filePath(QStringLiteral("defaults.ini")));
        TQUserDefaults::standardUserDefaults().registerDefaults(TQUnitCellFrame::factoryDefaults());
    }

    QTemporaryDir m_folder;
};

struct AxisCase {
    double lo;
    double hi;
    int first;
    int count;
};

// The same range on all three axes, so each row checks x, y and z alike.
void expectBlock(TQUnitCellFrame &frame, const AxisCase &c)
{
    frame.calculateOriginForRangeMin_rangeMax(VectorRec(c.lo, c.lo, c.lo), VectorRec(c.hi, c.hi, c.hi));
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(frame.getCellMin().xyz[axis], c.first) << c.lo << ".." << c.hi << " axis " << axis;
        EXPECT_EQ(frame.getNumCells().xyz[axis], c.count) << c.lo << ".." << c.hi << " axis " << axis;
    }
}

TEST_F(TQUnitCellFrameTest, BlockOfWholeCellsCoveringTheRange)
{
    TQUnitCellFrame frame;
    frame.init();
    // The rows agree with taking each end to the nearest whole number, a half going inwards: -0.5
    // becomes 0, 1.5 becomes 1 and 1.8 becomes 2. So -2..0.9 is -2 to 1, three cells. At least one
    // cell stays, as for 0.3..0.4 and the reversed 2..-1.
    const AxisCase cases[] = {
        {0, 1, 0, 1},          {0, 2, 0, 2},     {0, 1.5, 0, 1},      {0, 1.8, 0, 2},
        {0, 2.5, 0, 2},        {0, 3, 0, 3},     {-0.1, 1.1, 0, 1},   {-0.5, 1.0, 0, 1},
        {0, 1.0000005, 0, 1},  {-2, 0.9, -2, 3}, {0.3, 0.4, 0, 1},    {2, -1, 2, 1},
        // The range ends a hair past the first cell: the block keeps one cell.
        {0.9999999, 1.0000005, 1, 1},
    };
    for (const AxisCase &c : cases)
        expectBlock(frame, c);
}

TEST_F(TQUnitCellFrameTest, SingleCellSitsAtTheRangesCentre)
{
    TQUnitCellFrame frame;
    frame.init();
    frame.setSingle(true);
    expectBlock(frame, {-0.5, 2.5, 1, 1});
    // The centre is -1.5 and the cell is -2, so the centre is taken down, not towards zero.
    expectBlock(frame, {-3, 0, -2, 1});
}

TEST_F(TQUnitCellFrameTest, HiddenFrameKeepsItsBlock)
{
    TQUnitCellFrame frame;
    frame.init();
    expectBlock(frame, {0, 3, 0, 3});
    frame.setShow(false);
    // On a shown frame this range would give cell 5; on a hidden one the earlier block stays as it
    // is.
    frame.calculateOriginForRangeMin_rangeMax(VectorRec(5, 5, 5), VectorRec(6, 6, 6));
    EXPECT_EQ(frame.getCellMin().x, 0);
    EXPECT_EQ(frame.getNumCells().x, 3);
}

TEST_F(TQUnitCellFrameTest, OriginsCornersAndFacesOfTheBlock)
{
    TQUnitCellFrame frame;
    frame.init();
    frame.calculateOriginForRangeMin_rangeMax(VectorRec(-1, 0, 0), VectorRec(1, 1, 3));
    // A different scale on each axis makes a mixed-up axis show: x runs from -1 * 2 to 1 * 2, z
    // ends at 3 * 4 = 12, and the centre of z is half of that, 6.
    const MatrixRec orientation = matrixMake(2, 0, 0, 0, 3, 0, 0, 0, 4);
    const VectorRec low = frame.originMinWithOrientationMatrix(orientation);
    const VectorRec high = frame.originMaxWithOrientationMatrix(orientation);
    const VectorRec centre = frame.centreOfGravityWithOrientationMatrix(orientation);
    EXPECT_EQ(low.x, -2.0);
    EXPECT_EQ(high.x, 2.0);
    EXPECT_EQ(high.y, 3.0);
    EXPECT_EQ(high.z, 12.0);
    EXPECT_EQ(centre.z, 6.0);

    frame.calculateBoundsForRangeMin_rangeMax(VectorRec(), VectorRec());
    // Corners are in cell units, without the orientation: z ends at 3 here, not at 12.
    const auto &corners = frame.cellCorners();
    EXPECT_EQ(corners[0].x, -1.0);
    EXPECT_EQ(corners[1].z, 3.0); // (lo, lo, hi)
    EXPECT_EQ(corners[3].x, 1.0); // (hi, lo, lo)
    EXPECT_EQ(corners[4].y, 1.0); // (hi, hi, hi)
    EXPECT_EQ(corners[7].x, -1.0);
    EXPECT_EQ(corners[7].z, 3.0); // (lo, hi, hi)
    // Each face holds four corners on its own side of the block.
    const double sides[6] = {-1, 1, 0, 1, 0, 3};
    // Faces come in pairs, one pair per axis, so face / 2 is the axis and an odd face is the high
    // side: face 5 gives axis 2 and the value 3.
    for (int face = 0; face < 6; ++face) {
        for (const VectorRec &corner : frame.cellFaces()[size_t(face)])
            EXPECT_EQ(corner.xyz[face / 2], sides[face]) << "face " << face;
    }
    // The loop above accepts the four corners in any order; this pins one place in the order round
    // the face.
    EXPECT_EQ(frame.cellFaces()[4][2].x, 1.0); // z = lo: (hi, hi, lo) third
}

TEST_F(TQUnitCellFrameTest, NewFrameFollowsTheDefaults)
{
    TQUnitCellFrame frame;
    frame.init();
    EXPECT_TRUE(frame.show());
    EXPECT_FALSE(frame.single());
    EXPECT_EQ(frame.style(), 1);
    EXPECT_TRUE(frame.useOverlapCorrection());
    EXPECT_TRUE(frame.emphasizeFrontEdges());
    EXPECT_FALSE(frame.showLabels());
    EXPECT_EQ(frame.lineWidth(), 1.0);
    EXPECT_FALSE(frame.fillFaces());
    EXPECT_EQ(frame.faceOpacity(), 0.25);
    EXPECT_EQ(frame.lineColor(), QColor::fromRgbF(1, 1, 1, 1));
    EXPECT_EQ(frame.faceColor(), QColor::fromRgbF(1, 1, 1, 1));
    EXPECT_EQ(frame.getNumCells().z, 1);

    TQUserDefaults::standardUserDefaults().setDouble(2.5, QStringLiteral("UnitCellFrameWidth"));
    TQUserDefaults::standardUserDefaults().setData(TQCalibratedRGBColor::archivedDataWithColorRec(ColorRec(0, 0, 1, 1)),
                                                   QStringLiteral("UnitCellFaceColor"));
    // The frame was set up before the two defaults changed, and loadDefaults() brings them in. The
    // colour is stored as archived data, not as a plain value.
    frame.loadDefaults();
    EXPECT_EQ(frame.lineWidth(), 2.5);
    EXPECT_EQ(frame.faceColor(), QColor::fromRgbF(0, 0, 1, 1));
}

TEST_F(TQUnitCellFrameTest, ArchiveAndCopyKeepTheSettingsAndStartWithOneCell)
{
    TQUnitCellFrame source;
    source.init();
    source.setSingle(true);
    source.setStyle(3);
    source.setShowLabels(true);
    source.setLineWidth(1.75);
    source.setLineColor(QColor::fromRgbF(0.25, 0.5, 0.75, 1));
    source.setFillFaces(true);
    // An invalid QColor has to come back invalid, not as black or the default white.
    source.setFaceColor(QColor());
    source.setFaceOpacity(0.6);
    // With single set, the range's centre of 1.5 puts the source's cell away from 0, so the cell
    // minimum of 0 expected below shows that the block was not carried over.
    source.calculateOriginForRangeMin_rangeMax(VectorRec(0, 0, 0), VectorRec(3, 3, 3));

    auto original = std::make_shared<TQUnitCellFrame>(source);
    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(original);
    const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQUnitCellFrame>(
        archive, {TQCodingClass::of<TQUnitCellFrame>(), TQCodingClass::of<TQCalibratedRGBColor>()});
    const auto copy = source.copyWithZone();
    ASSERT_TRUE(decoded);
    for (const TQUnitCellFrame *frame : {decoded.get(), copy.get()}) {
        EXPECT_TRUE(frame->single());
        EXPECT_EQ(frame->style(), 3);
        EXPECT_TRUE(frame->showLabels());
        EXPECT_EQ(frame->lineWidth(), 1.75);
        EXPECT_EQ(frame->lineColor(), QColor::fromRgbF(0.25, 0.5, 0.75, 1));
        EXPECT_TRUE(frame->fillFaces());
        EXPECT_FALSE(frame->faceColor().isValid());
        EXPECT_EQ(frame->faceOpacity(), 0.6);
        EXPECT_EQ(frame->getNumCells().x, 1);
        EXPECT_EQ(frame->getCellMin().x, 0);
    }
}

TEST_F(TQUnitCellFrameTest, StereoColoursAreRestoredExactlyOnce)
{
    TQUnitCellFrame frame;
    frame.init();
    const QColor line = QColor::fromRgbF(0.2, 0.6, 0.9, 0.5);
    const QColor face = QColor::fromRgbF(0.9, 0.1, 0.1, 1);
    frame.setLineColor(line);
    frame.setFaceColor(face);

    // Without a preceding optimise, restoring changes nothing.
    frame.restoreFromRedBlueStereo();
    EXPECT_EQ(frame.lineColor(), line);

    frame.optimizeForRedBlueStereo(true);
    const ColorRec grey = colorRecFromColor(frame.lineColor());
    // QColor keeps its channels as 16-bit integers, hence the tolerance. The weighted sum is 0.06
    // + 0.354 + 0.099 = 0.513, and the alpha is left alone.
    EXPECT_NEAR(grey.red, grey.green, 1e-4);
    EXPECT_NEAR(grey.red, 0.3 * 0.2 + 0.59 * 0.6 + 0.11 * 0.9, 1e-4);
    EXPECT_NEAR(grey.alpha, 0.5, 1e-4);

    frame.restoreFromRedBlueStereo();
    EXPECT_EQ(frame.lineColor(), line);
    EXPECT_EQ(frame.faceColor(), face);
    // The saved colours are gone: a later change is not undone by another restore.
    frame.setLineColor(face);
    frame.restoreFromRedBlueStereo();
    EXPECT_EQ(frame.lineColor(), face);
}

} // namespace
