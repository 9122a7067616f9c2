#pragma once

#include "platform/TQConcurrent.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// Where the records of one buffer stand against the order they were built in.
// The sorts move records in place, and ties must fall out as a stable sort of
// the records as built would leave them, whatever order an earlier sort left:
// so each place remembers the build index of the record it holds (nothing is
// held while the records are in build order, the usual case). Records are
// ordered by a number per record, smallest first, ties by build index.
class TQRecordBuildOrder
{
public:
    bool isBuildOrder() const { return m_buildIndexOfPlace.empty(); }
    // Fresh records: they are their own build order.
    void reset() { m_buildIndexOfPlace.clear(); }
    // Build index of the record at a place.
    std::uint32_t buildIndexAt(std::size_t place) const
    {
        return isBuildOrder() ? std::uint32_t(place) : m_buildIndexOfPlace[place];
    }

    // Orders the records by orderOf (a number per record) and build index;
    // false when nothing had to move.
    template <typename Record, typename OrderOf>
    bool sortRecords(std::span<Record> records, OrderOf orderOf);
    // Moves the records back into build order; false when they were there.
    template <typename Record>
    bool restoreRecords(std::span<Record> records);

    // orderOf of every record, taken on all cores: a buffer's records are far
    // larger than the caches, and one core alone waits on memory.
    template <typename Record, typename OrderOf>
    static std::vector<std::int64_t> ordersOf(std::span<const Record> records, OrderOf orderOf);
    // The place each record goes to for the numbers given per place (GL-free
    // core of sortRecords); empty when every record stays.
    std::vector<std::uint32_t> destinationsFor(std::span<const std::int64_t> orders) const;
    // Moves records[p] to records[destination[p]] and carries the build
    // indices along.
    template <typename Record>
    void applyDestinations(std::span<Record> records, std::span<const std::uint32_t> destination);

private:
    std::vector<std::uint32_t> placesInBuildOrder(std::size_t count) const;
    void moveBuildIndices(std::span<const std::uint32_t> destination);

    std::vector<std::uint32_t> m_buildIndexOfPlace;
};

template <typename Record, typename OrderOf>
std::vector<std::int64_t> TQRecordBuildOrder::ordersOf(std::span<const Record> records, OrderOf orderOf)
{
    constexpr std::size_t kRecordsPerTask = 16384;
    std::vector<std::int64_t> orders(records.size());
    TQConcurrent::concurrentForChunksOf(records.size(), kRecordsPerTask,
                                        [&](std::size_t, std::size_t begin, std::size_t end) {
                                            for (std::size_t i = begin; i < end; ++i)
                                                orders[i] = std::int64_t(orderOf(records[i]));
                                        });
    return orders;
}

template <typename Record, typename OrderOf>
bool TQRecordBuildOrder::sortRecords(std::span<Record> records, OrderOf orderOf)
{
    const std::vector<std::int64_t> orders = ordersOf(std::span<const Record>(records), orderOf);
    const std::vector<std::uint32_t> destination = destinationsFor(orders);
    if (destination.empty())
        return false;
    applyDestinations(records, std::span<const std::uint32_t>(destination));
    return true;
}

template <typename Record>
bool TQRecordBuildOrder::restoreRecords(std::span<Record> records)
{
    if (isBuildOrder() || m_buildIndexOfPlace.size() != records.size())
        return false;
    const std::vector<std::uint32_t> destination = m_buildIndexOfPlace;
    applyDestinations(records, std::span<const std::uint32_t>(destination));
    return true;
}

template <typename Record>
void TQRecordBuildOrder::applyDestinations(std::span<Record> records, std::span<const std::uint32_t> destination)
{
    // Scattered into a block and copied back: independent stores, much
    // faster than following the cycles one dependent move at a time. Every
    // place is written, so the block is not zeroed first.
    const std::unique_ptr<Record[]> moved(new Record[records.size()]);
    for (std::size_t place = 0; place < records.size(); ++place)
        moved[destination[place]] = records[place];
    std::copy(moved.get(), moved.get() + records.size(), records.begin());
    moveBuildIndices(destination);
}
