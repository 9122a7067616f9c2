/*
 * Checks how atom and ellipsoid instance records are ordered for drawing and cut into batches, a
 * batch being a first record index, a style and a record count. The small tests build a handful of
 * records by hand, each tagged with its build position, let the holder sort them in place and
 * compare the tag order and the tables. The large ones hold the sort and the cutting against a
 * plain reference: a stable sort of whole records, or a single walk over the sorted array. The
 * references work on copies, so both sides start from the same input.
 */
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

AtomInstanceRec batchRecord(int sphereStyle, float depthAlpha = 1.0f, int ellipsoidStyle = 0, int tag = 0)
{
    AtomInstanceRec record{};
    record.sphereStyle = sphereStyle;
    record.ellipsoidStyle = ellipsoidStyle;
    record.depthAlpha = depthAlpha;
    record.selected = tag; // identifies the record after sorting
    return record;
}

std::vector<int> tagsOf(const std::vector<AtomInstanceRec> &records)
{
    std::vector<int> tags;
    for (const AtomInstanceRec &record : records)
        tags.push_back(record.selected);
    return tags;
}

using Batch = TQGraphicsAtomRenderRec;

TEST(TQAtomDrawBatchesTest, TranslucentAtomsComeFirstAndEachStyleRunIsOneBatch)
{
    // The faded style 13 record leads although 14 is the higher style: transparency is decided
    // first, and styles descend only within each class. Tags 0 and 2 share style 14 and become one
    // batch of two.
    std::vector<AtomInstanceRec> records = {batchRecord(14, 1, 0, 0), batchRecord(13, 0.5f, 0, 1),
                                            batchRecord(14, 1, 0, 2), batchRecord(6, 1, 0, 3)};
    TQGraphicsAtomBuffers buffers;
    buffers.orderBuiltAtomRecords(records);
    EXPECT_EQ(tagsOf(records), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(buffers.transparent(), 1u);
    EXPECT_EQ(buffers.transparentAtomShaderTable(), (std::vector<Batch>{{0, 13, 1}}));
    // Batch starts count from the beginning of the whole array, not from the first opaque record,
    // so the opaque table opens at 1 here and can be joined to the transparent one unchanged.
    EXPECT_EQ(buffers.opaqueAtomShaderTable(), (std::vector<Batch>{{1, 14, 2}, {3, 6, 1}}));
    EXPECT_EQ(buffers.combinedAtomShaderTable(), (std::vector<Batch>{{0, 13, 1}, {1, 14, 2}, {3, 6, 1}}));
}

TEST(TQAtomDrawBatchesTest, FadedRecordsAndFuzzyOrPieChartStylesSortAsTransparent)
{
    // Styles 30 and 28 lead at full alpha, by style alone, while style 6 joins them only through
    // its alpha of 0.4. Descending style then gives 30, 28, 6 for the transparent part and 14, 2
    // for the opaque part.
    std::vector<AtomInstanceRec> records = {batchRecord(14, 1, 0, 0), batchRecord(6, 0.4f, 0, 1),
                                            batchRecord(28, 1, 0, 2), batchRecord(30, 1, 0, 3),
                                            batchRecord(2, 1, 0, 4)};
    TQGraphicsAtomBuffers::sortAtomRecords(records);
    EXPECT_EQ(tagsOf(records), (std::vector<int>{3, 2, 1, 0, 4}));
}

TEST(TQAtomDrawBatchesTest, FrameEllipsoidsLeadWithoutFadingAndFadedOnesJoinThemWithFading)
{
    std::vector<AtomInstanceRec> plain = {batchRecord(0, 1, 19, 0), batchRecord(0, 1, 23, 1),
                                          batchRecord(0, 1, 7, 2)};
    TQGraphicsAtomBuffers buffers;
    buffers.orderBuiltEllipsoidRecords(plain);
    EXPECT_EQ(tagsOf(plain), (std::vector<int>{1, 0, 2}));
    using EBatch = TQGraphicsEllipsoidRenderRec;
    // Style 19 belongs to the transparent table although only 23 is in the leading sort class.
    // Descending order keeps 19 ahead of 7, so the transparent part is still one unbroken range.
    EXPECT_EQ(buffers.transparentEllipsoidShaderTable(), (std::vector<EBatch>{{0, 23, 1}, {1, 19, 1}}));
    EXPECT_EQ(buffers.opaqueEllipsoidShaderTable(), (std::vector<EBatch>{{2, 7, 1}}));

    // With fading on, the half-faded style 7 joins 23 in the leading class and so overtakes 19 and
    // 15, which have higher styles but full alpha.
    std::vector<AtomInstanceRec> faded = {batchRecord(0, 1, 19, 0), batchRecord(0, 1, 23, 1),
                                          batchRecord(0, 0.5f, 7, 2), batchRecord(0, 1, 15, 3)};
    TQGraphicsAtomBuffers::sortEllipsoidRecords_forDepthFading(faded, true);
    EXPECT_EQ(tagsOf(faded), (std::vector<int>{1, 2, 0, 3}));
}

TEST(TQAtomDrawBatchesTest, EqualStylesKeepTheirBuildOrder)
{
    std::vector<AtomInstanceRec> records;
    for (int i = 0; i < 50; ++i)
        records.push_back(batchRecord(i % 2 ? 14 : 6, 1, 0, i));
    TQGraphicsAtomBuffers::sortAtomRecords(records);
    // Style 14 went to the odd tags, so the first 25 records should read 1, 3, 5 and so on up to
    // 49. A sort that isn't stable would break the rising sequence.
    for (std::size_t i = 1; i < 25; ++i)
        EXPECT_LT(records[i - 1].selected, records[i].selected);
    EXPECT_EQ(records[0].sphereStyle, 14);
    EXPECT_EQ(records[25].sphereStyle, 6);
}

// Records already in order stay as they are; scrambled ones of every size
// end in the order a stable sort of whole records gives, each record intact.
TEST(TQAtomDrawBatchesTest, SortsGiveTheStableOrderAtEverySize)
{
    const int styles[] = {6, 13, 14, 28, 3};
    for (int count : {0, 1, 2, 7, 100, 4099}) {
        std::vector<AtomInstanceRec> records;
        for (int i = 0; i < count; ++i) {
            // Multiplying the index before the modulo scatters the styles, so neighbours rarely
            // arrive in order. Ellipsoid styles run from 19 to 26 and so fall on both sides of the
            // limit of 23 used below.
            AtomInstanceRec record = batchRecord(styles[(i * 7) % 5], (i % 11) == 0 ? 0.5f : 1.0f, 19 + (i * 3) % 8, i);
            // A second copy of the tag in another field: if a sort moved only keys or part of a
            // record, the two would no longer agree.
            record.atomRadius = float(i);
            records.push_back(record);
        }
        for (bool ellipsoids : {false, true}) {
            std::vector<AtomInstanceRec> sorted = records;
            std::vector<AtomInstanceRec> expected = records;
            // The reference order: leading class first, then descending style, with ties left to
            // the stable sort. The ellipsoid branch ignores depthAlpha because the sort it is
            // compared with runs with fading off.
            const auto byClassThenStyle = [ellipsoids](const AtomInstanceRec &a, const AtomInstanceRec &b) {
                const auto leads = [ellipsoids](const AtomInstanceRec &r) {
                    return ellipsoids ? r.ellipsoidStyle >= 23 : TQGraphicsAtomBuffers::isAtomRecordTransparent(r);
                };
                if (leads(a) != leads(b))
                    return leads(a);
                return ellipsoids ? a.ellipsoidStyle > b.ellipsoidStyle : a.sphereStyle > b.sphereStyle;
            };
            std::stable_sort(expected.begin(), expected.end(), byClassThenStyle);
            if (ellipsoids)
                TQGraphicsAtomBuffers::sortEllipsoidRecords_forDepthFading(sorted, false);
            else
                TQGraphicsAtomBuffers::sortAtomRecords(sorted);
            EXPECT_EQ(tagsOf(sorted), tagsOf(expected)) << count << (ellipsoids ? " ellipsoids" : " atoms");
            for (const AtomInstanceRec &record : sorted)
                EXPECT_EQ(record.atomRadius, float(record.selected)) << "record moved whole";
            // Sorting the result again covers input that is already in order, where equal styles
            // must not change places either.
            std::vector<AtomInstanceRec> again = sorted;
            ellipsoids ? TQGraphicsAtomBuffers::sortEllipsoidRecords_forDepthFading(again, false)
                       : TQGraphicsAtomBuffers::sortAtomRecords(again);
            EXPECT_EQ(tagsOf(again), tagsOf(sorted)) << "an ordered array is left alone";
        }
    }
}

TEST(TQAtomDrawBatchesTest, AHolderWithOneRecordStillGetsItsTables)
{
    std::vector<AtomInstanceRec> records = {batchRecord(14)};
    TQGraphicsAtomBuffers buffers;
    buffers.orderBuiltAtomRecords(records);
    EXPECT_EQ(buffers.opaqueAtomShaderTable(), (std::vector<Batch>{{0, 14, 1}}));
    EXPECT_TRUE(buffers.transparentAtomShaderTable().empty());
    // Without fading a holder ordered at build time needs no copy or re-sort.
    EXPECT_FALSE(buffers.isDepthFeedbackWaiting());
}

// Tables are cut on all cores (and, at build time, from the records' draw
// order numbers): the same batches and records as one walk over the sorted
// records, for runs that cross the pieces, styles outside the table and
// both a sorted and an already ordered start.
TEST(TQAtomDrawBatchesTest, TablesOfManyRecordsAreThoseOfOneWalk)
{
    // Takes the records by value, so the caller's array stays unsorted for the sorts under test.
    // The transparent count comes back through the reference and is also where the two tables are
    // split.
    const auto oneWalk = [](std::vector<AtomInstanceRec> records, unsigned &transparent) {
        TQGraphicsAtomBuffers::sortAtomRecords(records);
        transparent = unsigned(
            std::count_if(records.begin(), records.end(), TQGraphicsAtomBuffers::isAtomRecordTransparent));
        std::vector<Batch> leading, rest;
        TQGraphicsAtomBuffers::appendBatches(records.data(), 0, transparent,
                                             [](const AtomInstanceRec &r) { return r.sphereStyle; }, leading);
        // Starting at the transparent count keeps a style that occurs in both classes from being
        // merged into one batch across the boundary.
        TQGraphicsAtomBuffers::appendBatches(records.data(), transparent, records.size(),
                                             [](const AtomInstanceRec &r) { return r.sphereStyle; }, rest);
        return std::pair(leading, rest);
    };
    struct Case {
        const char *name;
        int (*styleOf)(int);
    };
    // The first case has runs of 40000, 30000 and 20000 records, the second changes style at each
    // record, and the third mixes a negative and a very large style into a long run of 14.
    const Case cases[] = {
        {"long runs crossing pieces", [](int i) { return i < 40000 ? 14 : (i < 70000 ? 6 : 13); }},
        {"styles by turns", [](int i) { return (i % 3 == 0) ? 6 : ((i % 3 == 1) ? 14 : 28); }},
        {"odd styles", [](int i) { return (i % 1000 == 0) ? -5 : ((i % 777 == 0) ? 2000000000 : 14); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AtomInstanceRec> records;
        // Indices 5, 4104, 8203 and so on are faded, 22 records in all, so the transparent part
        // also draws on styles that are otherwise opaque.
        for (int i = 0; i < 90000; ++i)
            records.push_back(batchRecord(c.styleOf(i), (i % 4099) == 5 ? 0.5f : 1.0f, 0, i));
        unsigned expectedTransparent = 0;
        const auto [expectedLeading, expectedRest] = oneWalk(records, expectedTransparent);
        std::vector<AtomInstanceRec> sorted = records;
        TQGraphicsAtomBuffers::sortAtomRecords(sorted);

        std::vector<AtomInstanceRec> built = records;
        TQGraphicsAtomBuffers buffers;
        buffers.orderBuiltAtomRecords(built);
        EXPECT_EQ(tagsOf(built), tagsOf(sorted));
        EXPECT_EQ(buffers.transparent(), expectedTransparent);
        EXPECT_EQ(buffers.transparentAtomShaderTable(), expectedLeading);
        EXPECT_EQ(buffers.opaqueAtomShaderTable(), expectedRest);

        std::vector<AtomInstanceRec> inOrder = sorted;
        TQGraphicsAtomBuffers again;
        // The rebuild is handed only a pointer, so the holder must know the record count
        // beforehand. This is the path for records that are already in order, with no sort before
        // the cutting.
        again.setTotal(unsigned(inOrder.size()));
        again.rebuildShaderTablesForAtoms(inOrder.data());
        EXPECT_EQ(again.transparent(), expectedTransparent);
        EXPECT_EQ(again.transparentAtomShaderTable(), expectedLeading);
        EXPECT_EQ(again.opaqueAtomShaderTable(), expectedRest);
    }
}

} // namespace
