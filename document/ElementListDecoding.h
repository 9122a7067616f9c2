#pragma once

#include "document/PagesTouchedReserve.h"
#include "document/TQDataLoader.h"
#include "document/TQDocumentBytes.h"
#include "document/TQFileImporter.h"
#include "platform/TQConcurrent.h"

#include <QByteArrayView>

#include <atomic>
#include <thread>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The counted element lists of a structure record ("SITS", "ATMS", "BNDS",
// "POLY"): a u32 count, then a block list. Each element is decoded by its own
// work item into its own slot of a pre-sized array; nothing is locked.

namespace ElementListDecoding {

// How a counted list reads.
enum class ListShape {
    Elements, // count blocks to decode (blocks may hold more)
    Empty,    // a count of 0, whatever follows
    Corrupt,  // no room for the count, blocks that cannot be split, or a count above the blocks
};

struct CountedBlocks {
    ListShape shape = ListShape::Corrupt;
    std::uint32_t count = 0;
    std::vector<QByteArrayView> blocks;
};

inline CountedBlocks countedBlocks(QByteArrayView payload)
{
    CountedBlocks list;
    if (payload.size() < 4)
        return list;
    list.count = TQDocumentBytes::u32(payload.data());
    if (list.count == 0) {
        list.shape = ListShape::Empty;
        return list;
    }
    // Only the blocks the count asks for are kept, but the whole list is
    // walked, a fault past them making it corrupt. Every block takes at least
    // its length field, so the room made for the count is no more than the
    // bytes can hold, and no more memory is touched ahead than they take.
    const QByteArrayView bytes = payload.sliced(4);
    std::vector<QByteArrayView> blocks;
    if (!bytes.isEmpty())
        reserveWithPagesTouched(blocks, std::min<std::size_t>(list.count, std::size_t(bytes.size() / 4)),
                                std::size_t(bytes.size()));
    const bool whole = TQFileImporter::walkBlockList(bytes, [&](QByteArrayView block) {
        if (blocks.size() < list.count)
            blocks.push_back(block);
    });
    // The count is checked against the blocks present before anything is
    // sized by it, so a huge count costs nothing.
    if (!whole || blocks.size() < list.count)
        return list;
    list.blocks = std::move(blocks);
    list.shape = ListShape::Elements;
    return list;
}

// decode(block) for the first count blocks, concurrently; the list is the
// non-null results in block order.
template <class T, class Decode>
std::shared_ptr<const std::vector<std::shared_ptr<T>>> decodeConcurrently(const CountedBlocks &list, Decode decode)
{
    std::vector<std::shared_ptr<T>> decoded;
    reserveWithPagesTouched(decoded, list.count);
    decoded.resize(list.count);
    std::atomic<bool> anyFailed{false};
    TQConcurrent::concurrentFor(list.count, [&](std::size_t index) {
        decoded[index] = decode(list.blocks[index]);
        if (!decoded[index])
            anyFailed.store(true, std::memory_order_relaxed);
    });
    // Most lists decode whole: no pass over them to find the failed.
    if (anyFailed.load(std::memory_order_relaxed))
        std::erase(decoded, nullptr);
    return std::make_shared<const std::vector<std::shared_ptr<T>>>(std::move(decoded));
}

template <class T>
std::shared_ptr<const std::vector<std::shared_ptr<T>>> emptyList()
{
    return std::make_shared<const std::vector<std::shared_ptr<T>>>();
}

// The same, with side() run beside the decoding on a core of its own: work
// that neither reads nor writes what the decoding does (splitting the next
// list). Everything is done when it returns.
template <class T, class Decode, class Side>
std::shared_ptr<const std::vector<std::shared_ptr<T>>> decodeConcurrently_alongside(const CountedBlocks &list,
                                                                                    Decode decode, Side side)
{
    std::shared_ptr<const std::vector<std::shared_ptr<T>>> decoded;
    TQConcurrent::concurrentFor(2, [&](std::size_t part) {
        if (part == 0)
            side();
        else
            decoded = decodeConcurrently<T>(list, decode);
    });
    return decoded;
}

// A counted list decoded while its blocks are still being found: one core
// walks the block list and hands out the blocks as it finds them, the others
// decode those found. The shape is that countedBlocks gives; the elements
// come only with Elements, and afterWalk() runs on the walking core once the
// list is known to be whole. Only for decoders that log and show nothing:
// the elements decoded from a list that turns out corrupt are thrown away. A
// count that leaves the blocks a few bytes each on average is walked first,
// so what the count sizes stays within the size of the bytes.
template <class T>
struct WalkedList {
    ListShape shape = ListShape::Corrupt;
    std::shared_ptr<const std::vector<std::shared_ptr<T>>> elements;
};

template <class T, class Decode, class AfterWalk>
WalkedList<T> decodeWhileWalking(QByteArrayView payload, Decode decode, AfterWalk afterWalk)
{
    constexpr qsizetype kWalkedFirstBelowBytesPerBlock = 16;
    WalkedList<T> result;
    if (payload.size() < 4)
        return result;
    const std::uint32_t count = TQDocumentBytes::u32(payload.data());
    const QByteArrayView bytes = payload.sliced(4);
    if (count == 0 || std::uint64_t(count) > std::uint64_t(bytes.size() / kWalkedFirstBelowBytesPerBlock)) {
        const CountedBlocks list = countedBlocks(payload);
        result.shape = list.shape;
        if (list.shape == ListShape::Elements)
            result.elements = decodeConcurrently_alongside<T>(list, decode, afterWalk);
        return result;
    }

    // Where block i lies in the bytes, written once by the walk before it
    // counts the block as found.
    struct Span {
        qsizetype offset;
        qsizetype length;
    };
    const std::unique_ptr<Span[]> spans = std::make_unique_for_overwrite<Span[]>(count);
    touchPagesConcurrently(spans.get(), sizeof(Span) * count);
    std::atomic<std::size_t> found{0};
    std::atomic<bool> walked{false};
    bool whole = false;

    const auto walk = [&] {
        // The decoding cores wait for the walk: it ends for them however it
        // ends.
        struct EndOfWalk {
            std::atomic<bool> &walked;
            ~EndOfWalk() { walked.store(true, std::memory_order_release); }
        } endOfWalk{walked};
        std::size_t blocks = 0;
        const bool complete = TQFileImporter::walkBlockList(bytes, [&](QByteArrayView block) {
            if (blocks < count) {
                spans[blocks] = Span{block.data() - bytes.data(), block.size()};
                // Found in runs, not one by one: the decoding cores read
                // the count all the time.
                if ((blocks + 1) % 256 == 0)
                    found.store(blocks + 1, std::memory_order_release);
            }
            ++blocks;
        });
        whole = complete && blocks >= count;
        found.store(std::min<std::size_t>(blocks, count), std::memory_order_release);
    };
    // The block at index once found; none when the walk ended without it or
    // found the list corrupt.
    const auto blockAt = [&](std::size_t index) -> std::optional<QByteArrayView> {
        while (found.load(std::memory_order_acquire) <= index) {
            if (walked.load(std::memory_order_acquire)) {
                if (found.load(std::memory_order_acquire) <= index)
                    return std::nullopt;
                break;
            }
            std::this_thread::yield();
        }
        if (walked.load(std::memory_order_acquire) && !whole)
            return std::nullopt;
        return bytes.sliced(spans[index].offset, spans[index].length);
    };

    std::vector<std::shared_ptr<T>> decoded;
    reserveWithPagesTouched(decoded, count);
    decoded.resize(count);
    std::atomic<bool> anyFailed{false};
    TQConcurrent::concurrentFor(2, [&](std::size_t part) {
        if (part == 0) {
            walk();
            if (whole)
                afterWalk();
            return;
        }
        TQConcurrent::concurrentFor(count, [&](std::size_t index) {
            const std::optional<QByteArrayView> block = blockAt(index);
            if (block)
                decoded[index] = decode(*block);
            if (!decoded[index])
                anyFailed.store(true, std::memory_order_relaxed);
        });
    });
    if (!whole)
        return result;
    result.shape = ListShape::Elements;
    if (anyFailed.load(std::memory_order_relaxed))
        std::erase(decoded, nullptr);
    result.elements = std::make_shared<const std::vector<std::shared_ptr<T>>>(std::move(decoded));
    return result;
}

// The elements of a split counted list: nothing when corrupt, an empty list
// for a count of 0.
template <class T, class Decode>
std::shared_ptr<const std::vector<std::shared_ptr<T>>> decodeCountedBlocks(const CountedBlocks &list, Decode decode)
{
    if (list.shape == ListShape::Corrupt)
        return nullptr;
    if (list.shape == ListShape::Empty)
        return emptyList<T>();
    return decodeConcurrently<T>(list, decode);
}

// A counted list as the structure record stores it: nothing when absent or
// corrupt, an empty list for a count of 0, otherwise its decoded elements.
template <class T, class Decode>
std::shared_ptr<const std::vector<std::shared_ptr<T>>> decodeCountedList(const std::optional<QByteArrayView> &data,
                                                                         Decode decode)
{
    if (!data)
        return nullptr;
    return decodeCountedBlocks<T>(countedBlocks(*data), decode);
}

// An index stored in a document names an element only inside the list.
template <class T>
std::shared_ptr<T> elementAt(const std::shared_ptr<const std::vector<std::shared_ptr<T>>> &list, std::int64_t index)
{
    if (!list || index < 0 || index >= std::int64_t(list->size()))
        return nullptr;
    return (*list)[std::size_t(index)];
}

// The same in place: no reference is counted for a look-up that only links.
template <class T>
const std::shared_ptr<T> &elementRefAt(const std::shared_ptr<const std::vector<std::shared_ptr<T>>> &list,
                                       std::int64_t index)
{
    static const std::shared_ptr<T> none;
    if (!list || index < 0 || index >= std::int64_t(list->size()))
        return none;
    return (*list)[std::size_t(index)];
}

// The blocks of a list read one after another: a u32 count, then count blocks
// of a u32 length and that many bytes. A count or length running past the end
// stops the reading; the blocks read completely are kept.
inline std::vector<QByteArrayView> sequentialBlocks(QByteArrayView payload)
{
    std::vector<QByteArrayView> blocks;
    TQDataLoader loader;
    if (!loader.initWithData(payload))
        return blocks;
    const std::uint32_t count = loader.getFourBytes();
    for (std::uint32_t i = 0; i < count && !loader.overrun(); ++i) {
        const std::uint32_t length = loader.getFourBytes();
        const std::optional<QByteArrayView> block = loader.getDataViewWithLength(length);
        if (!block)
            break;
        blocks.push_back(*block);
    }
    return blocks;
}

} // namespace ElementListDecoding
