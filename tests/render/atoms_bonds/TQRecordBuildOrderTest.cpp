// Records sorted in place over and over, with order numbers that change
// between sorts (depth fading), must land exactly where a stable sort of the
// records as built puts them, and go back to build order on demand.
#include "render/atoms_bonds/TQRecordBuildOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// A record that knows its build index and carries an order number.
struct BuildOrderTestRecord {
    std::uint32_t built;
    std::int64_t order;
    char payload[20];
};

std::int64_t buildOrderTestOrderOf(const BuildOrderTestRecord &record)
{
    return record.order;
}

std::vector<BuildOrderTestRecord> buildOrderTestRecords(std::size_t count)
{
    std::vector<BuildOrderTestRecord> records(count);
    for (std::size_t i = 0; i < count; ++i) {
        records[i].built = std::uint32_t(i);
        records[i].order = 0;
        std::fill(std::begin(records[i].payload), std::end(records[i].payload), char('a' + i % 26));
    }
    return records;
}

// New order numbers per record (keyed by build index), as a new frame's
// fading gives them.
void buildOrderTestRenumber(std::vector<BuildOrderTestRecord> &records, std::mt19937 &random, int distinct)
{
    std::uniform_int_distribution<int> pick(0, distinct - 1);
    std::vector<std::int64_t> byBuild(records.size());
    for (std::int64_t &order : byBuild)
        order = std::int64_t(pick(random)) * 7 - 20;
    for (BuildOrderTestRecord &record : records)
        record.order = byBuild[record.built];
}

// What a stable sort of the records as built gives.
std::vector<std::uint32_t> buildOrderTestExpected(const std::vector<BuildOrderTestRecord> &records)
{
    std::vector<BuildOrderTestRecord> asBuilt = records;
    std::sort(asBuilt.begin(), asBuilt.end(), [](const auto &a, const auto &b) { return a.built < b.built; });
    std::stable_sort(asBuilt.begin(), asBuilt.end(), [](const auto &a, const auto &b) { return a.order < b.order; });
    std::vector<std::uint32_t> order;
    for (const BuildOrderTestRecord &record : asBuilt)
        order.push_back(record.built);
    return order;
}

std::vector<std::uint32_t> buildOrderTestBuiltIndices(const std::vector<BuildOrderTestRecord> &records)
{
    std::vector<std::uint32_t> order;
    for (const BuildOrderTestRecord &record : records)
        order.push_back(record.built);
    return order;
}

} // namespace

// Few distinct numbers (counted placement) and many (comparison sort), over
// frames whose numbers change: every sort matches a stable sort from build
// order, the records keep their payloads, and the order tracks build indices.
TEST(TQRecordBuildOrder, RepeatedSortsWithChangingOrdersMatchAStableSortOfTheBuildOrder)
{
    struct SortCase {
        const char *name;
        std::size_t count;
        int distinct;
    };
    const SortCase cases[] = {
        {"two classes", 500, 2},
        {"classes by styles", 2000, 12},
        {"damaged styles", 700, 300},
        {"one record", 1, 3},
    };
    for (const SortCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        std::mt19937 random(17);
        std::vector<BuildOrderTestRecord> records = buildOrderTestRecords(entry.count);
        TQRecordBuildOrder order;
        for (int frame = 0; frame < 5; ++frame) {
            buildOrderTestRenumber(records, random, entry.distinct);
            const std::vector<std::uint32_t> expected = buildOrderTestExpected(records);
            order.sortRecords(std::span<BuildOrderTestRecord>(records), buildOrderTestOrderOf);
            ASSERT_EQ(buildOrderTestBuiltIndices(records), expected) << "frame " << frame;
            for (std::size_t place = 0; place < records.size(); ++place) {
                ASSERT_EQ(order.buildIndexAt(place), records[place].built);
                ASSERT_EQ(records[place].payload[0], char('a' + records[place].built % 26));
            }
        }
        order.restoreRecords(std::span<BuildOrderTestRecord>(records));
        EXPECT_TRUE(order.isBuildOrder());
        for (std::size_t place = 0; place < records.size(); ++place)
            EXPECT_EQ(records[place].built, place);
    }
}

// Records in build order that are already ordered stay where they are and
// hold no index; numbers that put moved records back clear the indices too.
TEST(TQRecordBuildOrder, NothingIsHeldWhileTheRecordsAreInBuildOrder)
{
    std::vector<BuildOrderTestRecord> records = buildOrderTestRecords(6);
    const std::int64_t ascending[] = {1, 1, 2, 3, 3, 9};
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].order = ascending[i];
    TQRecordBuildOrder order;
    EXPECT_FALSE(order.sortRecords(std::span<BuildOrderTestRecord>(records), buildOrderTestOrderOf));
    EXPECT_TRUE(order.isBuildOrder());

    records[4].order = 0; // built fifth, now first
    EXPECT_TRUE(order.sortRecords(std::span<BuildOrderTestRecord>(records), buildOrderTestOrderOf));
    EXPECT_FALSE(order.isBuildOrder());
    EXPECT_EQ(buildOrderTestBuiltIndices(records), (std::vector<std::uint32_t>{4, 0, 1, 2, 3, 5}));

    records[0].order = 3; // back among its equals
    EXPECT_TRUE(order.sortRecords(std::span<BuildOrderTestRecord>(records), buildOrderTestOrderOf));
    EXPECT_TRUE(order.isBuildOrder());
    EXPECT_EQ(buildOrderTestBuiltIndices(records), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(order.restoreRecords(std::span<BuildOrderTestRecord>(records)));
}
