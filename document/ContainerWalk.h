#pragma once

#include "document/TQDocumentBytes.h"

#include <QByteArrayView>

#include <cstdint>
#include <cstring>

// The two walks every reader of the document makes, over bytes in memory or
// over a file read a piece at a time: the records of a tagged container and
// the blocks of a block list. A source answers at(offset, length) with the
// address of that many bytes (8 at most), or null when they cannot be read.
//
// Damage that left zeros where records should be (what some file systems
// leave of a file after a crash) shows as empty records, eight zero bytes,
// or, in a list of records that each must hold something (the structure
// list), as empty blocks, four. A long run of them ends the container or the
// list there: what came before it is kept, and the run is neither listed nor
// walked to its end, however many gigabytes it takes. (An empty block of an
// element list is an element with every default.)

namespace ContainerWalk {

constexpr qint64 kRecordHeaderSize = 8;
constexpr qint64 kBlockLengthSize = 4;
// Consecutive empty records or blocks that end a container or a list: 4 KiB
// of zeros, a file-system block, as headers.
constexpr qint64 kLongestEmptyRun = 512;

enum class End {
    Complete,   // walked to the end (bytes too few for a header are ignored)
    EmptyRun,   // ended at a run of empty records or blocks; `stop` is where it began
    Overrun,    // a record's payload or a block runs past the end; `stop` is where it began
    ShortTail,  // a block list whose last bytes cannot hold a length (block lists only)
    Unreadable, // the source could not give the bytes at `stop`
};

struct Result {
    End end = End::Complete;
    qint64 stop = 0;
};

// A source over bytes in memory.
struct MemorySource {
    const char *bytes;
    const char *at(qint64 offset, qint64) const { return bytes + offset; }
};

// A tag of four zero bytes names nothing that can be asked for.
inline bool tagIsUnnamed(const char *tag)
{
    return (tag[0] | tag[1] | tag[2] | tag[3]) == 0;
}

// Whether a record's tag can be asked for: named, and UTF-8 text.
inline bool tagIsKey(const char *tag)
{
    const auto *raw = reinterpret_cast<const unsigned char *>(tag);
    if ((raw[0] | raw[1] | raw[2] | raw[3]) < 0x80)
        return !tagIsUnnamed(tag);
    return TQDocumentBytes::textFromUtf8(QByteArrayView(tag, 4)).has_value();
}

// visit(tagBytes, payloadOffset, length) for each record of [begin, end) whose
// tag is a key, in order. A record needs its header and at least one byte
// after it; fewer trailing bytes are ignored.
template <class Source, class Visit>
Result records(const Source &source, qint64 begin, qint64 end, Visit &&visit)
{
    qint64 start = begin;
    qint64 emptyRun = 0;
    qint64 runStart = begin;
    while (end - start > kRecordHeaderSize) {
        const char *header = source.at(start, kRecordHeaderSize);
        if (header == nullptr)
            return {End::Unreadable, start};
        const qint64 length = TQDocumentBytes::u32(header + 4);
        if (start + kRecordHeaderSize + length > end)
            return {End::Overrun, start};
        if (tagIsUnnamed(header)) {
            if (length == 0) {
                if (emptyRun++ == 0)
                    runStart = start;
                if (emptyRun == kLongestEmptyRun)
                    return {End::EmptyRun, runStart};
            } else {
                emptyRun = 0;
            }
        } else {
            emptyRun = 0;
            if (tagIsKey(header))
                visit(header, start + kRecordHeaderSize, length);
        }
        start += kRecordHeaderSize + length;
    }
    return {End::Complete, end};
}

enum class EmptyBlocks {
    AreElements, // visited like any other
    EndInARun,   // a long run ends the list
};

// visit(offset, length) for each block of [begin, end), in order. Where a run
// of empty blocks ends the list, they are visited once their run turns out
// short.
template <class Source, class Visit>
Result blocks(const Source &source, qint64 begin, qint64 end, EmptyBlocks empty, Visit &&visit)
{
    qint64 start = begin;
    qint64 emptyRun = 0;
    const auto visitEmptyRun = [&] {
        for (qint64 block = start - emptyRun * kBlockLengthSize; block < start; block += kBlockLengthSize)
            visit(block + kBlockLengthSize, 0);
        emptyRun = 0;
    };
    while (start < end) {
        if (end - start < kBlockLengthSize) {
            visitEmptyRun();
            return {End::ShortTail, start};
        }
        const char *field = source.at(start, kBlockLengthSize);
        if (field == nullptr) {
            visitEmptyRun();
            return {End::Unreadable, start};
        }
        const qint64 length = TQDocumentBytes::u32(field);
        if (start + kBlockLengthSize + length > end) {
            visitEmptyRun();
            return {End::Overrun, start};
        }
        if (length == 0 && empty == EmptyBlocks::EndInARun) {
            if (++emptyRun == kLongestEmptyRun)
                return {End::EmptyRun, start - (kLongestEmptyRun - 1) * kBlockLengthSize};
        } else {
            visitEmptyRun();
            visit(start + kBlockLengthSize, length);
        }
        start += kBlockLengthSize + length;
    }
    visitEmptyRun();
    return {End::Complete, end};
}

} // namespace ContainerWalk
