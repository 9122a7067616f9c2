#pragma once

#include "document/PagesTouchedReserve.h"
#include "document/TQDataLoader.h"
#include "document/TQDocumentBytes.h"
#include "document/TQFileImporter.h"
#include "platform/TQConcurrent.h"

#include <QByteArrayView>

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
    std::optional<std::vector<QByteArrayView>> blocks =
        TQFileImporter::splitData_expectedCount(payload.sliced(4), list.count);
    // The count is checked against the blocks present before anything is
    // sized by it, so a huge count costs nothing.
    if (!blocks || blocks->size() < list.count)
        return list;
    list.blocks = std::move(*blocks);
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
    TQConcurrent::concurrentFor(list.count, [&](std::size_t index) { decoded[index] = decode(list.blocks[index]); });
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
