// The processor side of leaving hidden bonds out of a draw: steps cut in the
// draw's order, hidden records marked, kept ones packed in order and cut into
// pieces.
#include "render/atoms_bonds/TQBondOcclusionCulling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Batch = TQBondOcclusionCulling::Batch;

// The style serves as a name tag: record i carries 1000 + i, so a packed copy can be traced to its
// source and told from an untouched, zeroed slot.
std::vector<BondInstanceRec> cullingRecords(int count)
{
    std::vector<BondInstanceRec> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        records[std::size_t(i)].style = 1000 + i;
    return records;
}

TEST(BondOcclusionCulling, StepsFollowTheBatchesInOrder)
{
    // Steps count positions along the batches laid end to end, not record indices: positions 0 to
    // 3 are records 10 to 13, and positions 4 to 9 are records 20 to 25.
    const std::vector<Batch> batches{{10, 3, 4}, {20, 5, 6}};
    EXPECT_EQ(TQBondOcclusionCulling::batchesBetween(batches, 0, 10), batches);
    // The end is exclusive. Positions 2 to 6 take records 12 and 13 from the first batch and 20 to
    // 22 from the second, each part keeping its batch's middle number.
    EXPECT_EQ(TQBondOcclusionCulling::batchesBetween(batches, 2, 7), (std::vector<Batch>{{12, 3, 2}, {20, 5, 3}}));
    // A step that starts where a batch ends must not bring an empty batch with it.
    EXPECT_EQ(TQBondOcclusionCulling::batchesBetween(batches, 4, 10), (std::vector<Batch>{{20, 5, 6}}));
    EXPECT_TRUE(TQBondOcclusionCulling::batchesBetween(batches, 10, 10).empty());
}

TEST(BondOcclusionCulling, KeptRecordsArePackedInTheirOrderWithTheirStyles)
{
    const std::vector<BondInstanceRec> records = cullingRecords(12);
    // The batches cover records 1 to 4 and 6 to 10. Records 0, 5 and 11 are not marked hidden
    // either, yet must not be packed, since no batch draws them.
    const std::vector<Batch> batches{{1, 3, 4}, {6, 5, 5}};
    std::vector<std::uint8_t> hidden(records.size(), 0);
    for (int i : {2, 3, 6, 9, 10})
        hidden[std::size_t(i)] = 1;
    std::vector<BondInstanceRec> into(8);
    const std::vector<Batch> packed = TQBondOcclusionCulling::packKept(records, batches, hidden, into);
    // Offsets now count within the packed array: records 1 and 4 fill slots 0 and 1, records 7 and
    // 8 fill slots 2 and 3.
    EXPECT_EQ(packed, (std::vector<Batch>{{0, 3, 2}, {2, 5, 2}}));
    const int expected[] = {1, 4, 7, 8};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(into[std::size_t(i)].style, 1000 + expected[i]) << i;

    // A batch all hidden leaves no batch behind.
    std::fill(hidden.begin() + 1, hidden.begin() + 5, std::uint8_t(1));
    // The surviving batch moves up to offset 0, as packing starts afresh at the front of the array
    // on each call.
    EXPECT_EQ(TQBondOcclusionCulling::packKept(records, batches, hidden, into), (std::vector<Batch>{{0, 5, 2}}));
}

TEST(BondOcclusionCulling, PiecesHoldAtMostTheirShareOfKeptRecords)
{
    const std::vector<Batch> batches{{0, 3, 6}, {6, 5, 6}};
    std::vector<std::uint8_t> hidden(12, 0);
    for (int i : {1, 2, 7})
        hidden[std::size_t(i)] = 1;
    // Kept: 0 3 4 5 | 6 8 9 10 11, three at a time.
    const auto pieces = TQBondOcclusionCulling::piecesOf(batches, hidden, 3);
    // Nine kept records make the pieces 0 3 4, 5 6 8 and 9 10 11. The middle one crosses from one
    // batch into the other, so a piece may hold several batches.
    ASSERT_EQ(pieces.size(), 3u);
    // Room for exactly one piece, which is reused; each piece's records must therefore be read out
    // before the next is packed.
    std::vector<BondInstanceRec> into(3);
    const std::vector<BondInstanceRec> records = cullingRecords(12);
    std::vector<int> order;
    for (const auto &piece : pieces) {
        const std::vector<Batch> packed = TQBondOcclusionCulling::packKept(records, piece, hidden, into);
        int inPiece = 0;
        for (const Batch &batch : packed)
            for (int i = 0; i < batch.total(); ++i, ++inPiece)
                order.push_back(into[std::size_t(batch.offset() + i)].style - 1000);
        EXPECT_EQ(inPiece, 3);
    }
    // Joined together, the pieces give the draw's own order, with no kept record lost or repeated.
    EXPECT_EQ(order, (std::vector<int>{0, 3, 4, 5, 6, 8, 9, 10, 11}));
    // Nothing kept, no pieces.
    EXPECT_TRUE(TQBondOcclusionCulling::piecesOf(batches, std::vector<std::uint8_t>(12, 1), 3).empty());
}

// Bonds up the y axis, a unit long, at x from -40 to 39 over and over.
std::vector<BondInstanceRec> cullingPlacedRecords(int count)
{
    std::vector<BondInstanceRec> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        BondInstanceRec &record = records[std::size_t(i)];
        // Record 0 stands at -40, record 79 at 39 and record 80 at -40 again.
        const auto x = float(i % 80 - 40);
        record.endA[0] = record.endB[0] = x;
        record.endB[1] = 1.0f;
        record.segmentCentre = 0.5f;
        record.segmentLength = 1.0f;
        record.radius = 0.25f;
        // The bond already runs along the unit cylinder's y axis, so its rotation is the identity,
        // set on the diagonal of the 3 by 3 matrix.
        record.rotation[0] = record.rotation[4] = record.rotation[8] = 1.0f;
    }
    return records;
}

TEST(BondOcclusionCulling, EachRecordOfTheBatchesIsMeasuredAndTestedInItsPlace)
{
    const std::vector<BondInstanceRec> records = cullingPlacedRecords(20000);
    // Batches out of the records' order, one empty, longer than a task's share.
    const std::vector<Batch> batches{{15000, 3, 5000}, {50, 4, 0}, {100, 5, 9000}, {9100, 3, 10}};
    // Maps a position in the draw to its record. Capsules are stored by position but hidden flags
    // by record, and with the batches out of order the two differ: position 0 is record 15000.
    std::vector<std::size_t> order;
    for (const Batch &batch : batches)
        for (int i = 0; i < batch.total(); ++i)
            order.push_back(std::size_t(batch.offset() + i));
    TQBondOcclusionBounds::Frame frame;
    frame.atomScale = 1.0f;

    TQBondOcclusionCulling::Capsules measured;
    TQBondOcclusionCulling::capsulesOf(records, batches, frame, measured);
    ASSERT_EQ(measured.capsules.size(), order.size());
    for (std::size_t position = 0; position < order.size(); ++position) {
        const auto expected = TQBondOcclusionBounds::capsuleOfRecord(records[order[position]], frame);
        ASSERT_EQ(measured.capsules[position].a, expected.a) << position;
        ASSERT_EQ(measured.capsules[position].b, expected.b) << position;
        for (int axis = 0; axis < 3; ++axis) {
            // The box need only enclose each capsule with its radius; it may be larger, so this is
            // not a test for equality.
            ASSERT_LE(measured.low[axis], std::min(expected.a[axis], expected.b[axis]) - expected.radius);
            ASSERT_GE(measured.high[axis], std::max(expected.a[axis], expected.b[axis]) + expected.radius);
        }
    }
    EXPECT_LT(measured.low[0], -39.0f);
    EXPECT_GT(measured.high[0], 38.0f);

    // No depth read: only the bonds beside the viewport count as hidden.
    TQOcclusionTiles tiles;
    tiles.setViewport({0, 0, 64, 64, 0.0, 1.0});
    // One eye unit is one pixel, and the view ends at x = -32 and 32. Bonds near -40 or 39 fall
    // outside it while those near 0 are seen, so both outcomes occur.
    tiles.setProjection(glMatrixMakeOrtho(-32.0f, 32.0f, -32.0f, 32.0f, -100.0f, 100.0f));
    std::vector<std::uint8_t> hidden;
    // The record count is passed separately because the flags span all 20000 records, while the
    // batches name only 14010 of them.
    const std::size_t kept =
        TQBondOcclusionCulling::markHidden(records.size(), batches, measured.capsules, tiles, hidden);
    ASSERT_EQ(hidden.size(), records.size());
    // Records outside the batches are expected to stay at zero, and they do not add to the kept
    // count.
    std::vector<std::uint8_t> expected(records.size(), 0);
    std::size_t expectedKept = 0;
    for (std::size_t record : order) {
        // Asking about each bond singly gives the reference, so dividing the work must change
        // neither a flag nor the count.
        expected[record] = tiles.hidesCapsule(TQBondOcclusionBounds::capsuleOfRecord(records[record], frame)) ? 1 : 0;
        expectedKept += expected[record] == 0 ? 1 : 0;
    }
    EXPECT_EQ(hidden, expected);
    EXPECT_EQ(kept, expectedKept);
    // Without these two bounds the comparison could pass on a scene where everything or nothing
    // was hidden.
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, order.size());
}

TEST(BondOcclusionCulling, OnlyManyBondsPayUnlessTestsSayOtherwise)
{
    // The threshold itself already pays; one record fewer does not.
    EXPECT_FALSE(TQBondOcclusionCulling::paysFor(TQBondOcclusionCulling::kFewestToCull - 1));
    EXPECT_TRUE(TQBondOcclusionCulling::paysFor(TQBondOcclusionCulling::kFewestToCull));
    TQBondOcclusionCulling::setMode(TQBondOcclusionCulling::Mode::Always);
    EXPECT_TRUE(TQBondOcclusionCulling::paysFor(1));
    // Even when forced, a draw of no records has nothing to test.
    EXPECT_FALSE(TQBondOcclusionCulling::paysFor(0));
    TQBondOcclusionCulling::setMode(TQBondOcclusionCulling::Mode::Never);
    EXPECT_FALSE(TQBondOcclusionCulling::paysFor(10000000));
    // The mode belongs to the class, not to an object, so leaving it at Never would carry over
    // into later tests in the same process.
    TQBondOcclusionCulling::setMode(TQBondOcclusionCulling::Mode::Automatic);
}

} // namespace
