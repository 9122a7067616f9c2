/*
 * Reads a document file in two ways: documentBytes loads it from the start up to where the
 * top-level walk ends, and quickReadDocument builds a smaller document from selected tags. Both
 * walk the headers through a Source. The quick read first notes the file ranges of wanted records,
 * then loads those payloads and writes them out again in the same container format, going down
 * into the window state and the structure list. A read error is reported through failure, while
 * damaged content mostly yields an empty or left-out record.
 */
#include "document/TQDocumentFile.h"

#include "document/TQDocumentBytes.h"
#include "document/TQFileImporter.h"

#include <algorithm>
#include <memory>

namespace {

using Failure = TQReadOnlyFile::Failure;

void documentFileAppendLength(QByteArray &out, qint64 length)
{
    const auto value = std::uint32_t(length);
    // Low byte first: 300 (0x12C) is written as 2C 01 00 00.
    const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    out.append(bytes, 4);
}

void documentFileAppendRecord(QByteArray &out, const QByteArray &tag, const QByteArray &payload)
{
    out.append(tag);
    documentFileAppendLength(out, payload.size());
    out.append(payload);
}

// One byte after the last record, so that a last record of length 0 is still
// a record (a record needs a byte after its header).
void documentFileCloseContainer(QByteArray &out)
{
    out.append('\0');
}

const QSet<QByteArray> &documentFileTopLevelTags()
{
    static const QSet<QByteArray> tags{"WINS", "PREV", "STRS"};
    return tags;
}

const QSet<QByteArray> &documentFileWindowStateTags()
{
    static const QSet<QByteArray> tags{"ATPS", "ALBF"};
    return tags;
}

const QSet<QByteArray> &documentFileStructureTags(bool first)
{
    static const QSet<QByteArray> every{"CFOR", "TYPE", "PREV"};
    // Must stay after every, from which it is built.
    static const QSet<QByteArray> firstOnly = every + QSet<QByteArray>{"NOTE", "KWRD", "SPGR", "CVOL", "DENS"};
    return first ? firstOnly : every;
}

} // namespace

// Gives the container walks access to the file through one buffered window. A pointer from at()
// holds until a later call refills the window, so use it before asking for more. It keeps a
// reference to the file, which must outlive it, and at() changes the window although it is const,
// so threads must not share one.
class TQDocumentFile::Source
{
public:
    explicit Source(const TQReadOnlyFile &file)
        : m_file(file)
        , m_window(std::make_unique<char[]>(kWindowBytes))
    {
    }

    const char *at(qint64 offset, qint64 length) const
    {
        if (offset < m_start || offset + length > m_start + m_filled) {
            // The new window starts at offset and is clipped at the end of the file: offset 90000
            // of 100000 bytes fills 10000. A request past the end or larger than the window fails
            // the next test.
            const qint64 filled = std::min<qint64>(kWindowBytes, m_file.size() - offset);
            if (filled < length || !m_file.readInto(offset, m_window.get(), filled)) {
                // A failed read may have overwritten part of the window, so its old content is
                // given up.
                m_filled = 0;
                return nullptr;
            }
            m_start = offset;
            m_filled = filled;
        }
        return m_window.get() + (offset - m_start);
    }

private:
    // Headers lie close together in the small records; a window this size
    // takes most of them in one read.
    static constexpr qint64 kWindowBytes = qint64(64) << 10;

    const TQReadOnlyFile &m_file;
    std::unique_ptr<char[]> m_window;
    mutable qint64 m_start = 0;
    mutable qint64 m_filled = 0;
};

std::optional<QByteArray> TQDocumentFile::documentBytes(Failure &failure) const
{
    const Source source(m_file);
    const qint64 size = m_file.size();
    const ContainerWalk::Result top = ContainerWalk::records(source, 0, size, [](const char *, qint64, qint64) {});
    qint64 extent = size;
    switch (top.end) {
    case ContainerWalk::End::Complete:
        break;
    case ContainerWalk::End::EmptyRun:
        extent = top.stop + 1;
        break;
    case ContainerWalk::End::Overrun:
        // Keeps the header of the overrunning record and one byte more, since a record needs a
        // byte after its header to count as one. Walking the shortened bytes then meets the same
        // overrun.
        extent = top.stop + ContainerWalk::kRecordHeaderSize + 1;
        break;
    case ContainerWalk::End::ShortTail:
    case ContainerWalk::End::Unreadable:
        failure = Failure::Unreadable;
        return std::nullopt;
    }
    return m_file.read(0, std::min(extent, size), failure);
}

std::optional<QByteArray> TQDocumentFile::payload(Range range, Failure &failure) const
{
    return m_file.read(range.offset, range.length, failure);
}

std::optional<QByteArray> TQDocumentFile::wantedRecords(const Source &source, Range range,
                                                        const QSet<QByteArray> &wanted, Failure &failure) const
{
    QHash<QByteArray, Range> found;
    const ContainerWalk::Result walked =
        ContainerWalk::records(source, range.offset, range.offset + range.length,
                               [&](const char *tag, qint64 offset, qint64 length) {
        const QByteArray name(tag, 4);
        // A later record replaces an earlier one of the same tag, as in TQDecoder.
        if (wanted.contains(name))
            found.insert(name, Range{offset, length});
    });
    if (walked.end == ContainerWalk::End::Unreadable) {
        failure = Failure::Unreadable;
        return std::nullopt;
    }
    QByteArray records;
    // Empty bytes here are a success, unlike none: the caller still writes a record, with length
    // 0.
    if (walked.end == ContainerWalk::End::Overrun || range.length == 0)
        return records;
    // QHash order is arbitrary, which does no harm because tags are unique here and TQDecoder
    // sorts its index.
    for (auto record = found.cbegin(); record != found.cend(); ++record) {
        const std::optional<QByteArray> bytes = payload(record.value(), failure);
        if (!bytes)
            return std::nullopt;
        documentFileAppendRecord(records, record.key(), *bytes);
    }
    documentFileCloseContainer(records);
    return records;
}

std::optional<QByteArray> TQDocumentFile::quickReadStructureList(const Source &source, Range list,
                                                                 Failure &failure) const
{
    std::vector<Range> blocks;
    const ContainerWalk::Result walked =
        ContainerWalk::blocks(source, list.offset, list.offset + list.length, ContainerWalk::EmptyBlocks::EndInARun,
                              [&blocks](qint64 offset, qint64 length) { blocks.push_back(Range{offset, length}); });
    if (walked.end == ContainerWalk::End::Unreadable) {
        failure = Failure::Unreadable;
        return std::nullopt;
    }
    qint64 lengthAtStop = 0;
    if (walked.end == ContainerWalk::End::Overrun) {
        const char *field = source.at(walked.stop, ContainerWalk::kBlockLengthSize);
        lengthAtStop = field ? TQDocumentBytes::u32(field) : 0;
    }
    // Leaves failure untouched, so the caller can tell a rejected list from a read error.
    if (list.length == 0 || !TQFileImporter::acceptBlockListEnd(walked, list.length, lengthAtStop))
        return std::nullopt;
    QByteArray structures;
    // A block without usable records still gets an entry, so positions in the new list match the
    // blocks walked. The first block also keeps the extra tags.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::optional<QByteArray> record =
            wantedRecords(source, blocks[i], documentFileStructureTags(i == 0), failure);
        if (!record)
            return std::nullopt;
        documentFileAppendLength(structures, record->size());
        structures.append(*record);
    }
    return structures;
}

std::optional<QByteArray> TQDocumentFile::quickReadDocument(Failure &failure) const
{
    const Source source(m_file);
    QHash<QByteArray, Range> found;
    const ContainerWalk::Result top =
        ContainerWalk::records(source, 0, m_file.size(), [&](const char *tag, qint64 offset, qint64 length) {
        const QByteArray name(tag, 4);
        if (documentFileTopLevelTags().contains(name))
            found.insert(name, Range{offset, length});
    });
    if (top.end == ContainerWalk::End::Unreadable) {
        failure = Failure::Unreadable;
        return std::nullopt;
    }
    QByteArray document;
    // Set before the early return below, which reports an empty document as a success.
    failure = Failure::None;
    // A top level cut short is no document at all to the quick reads.
    if (top.end == ContainerWalk::End::Overrun)
        return document;
    if (found.contains("WINS")) {
        const std::optional<QByteArray> state =
            wantedRecords(source, found.value("WINS"), documentFileWindowStateTags(), failure);
        if (!state)
            return std::nullopt;
        documentFileAppendRecord(document, "WINS", *state);
    }
    if (found.contains("PREV")) {
        const std::optional<QByteArray> preview = payload(found.value("PREV"), failure);
        if (!preview)
            return std::nullopt;
        documentFileAppendRecord(document, "PREV", *preview);
    }
    if (found.contains("STRS")) {
        // A separate variable, because none from the list has two meanings: with a failure set the
        // whole read fails, without one the list was rejected and the document just goes without
        // STRS.
        Failure listFailure = Failure::None;
        const std::optional<QByteArray> structures = quickReadStructureList(source, found.value("STRS"), listFailure);
        if (listFailure != Failure::None) {
            failure = listFailure;
            return std::nullopt;
        }
        if (structures)
            documentFileAppendRecord(document, "STRS", *structures);
    }
    documentFileCloseContainer(document);
    failure = Failure::None;
    return document;
}
