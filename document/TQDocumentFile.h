#pragma once

#include "document/ContainerWalk.h"
#include "platform/TQReadOnlyFile.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <optional>

// A plain document read from its file a piece at a time, so that what is
// read is what is needed:
//
// - the import's bytes are the document as far as its top level goes: the
//   whole file, unless a run of empty records ends the top level (then
//   nothing after it is read) or a record runs past the end (then the bytes
//   up to that record's header, which the tag map refuses just as it refuses
//   the whole file);
// - the library's quick reads get a small document of the records they use
//   (the window state's animation settings, the document preview, and of
//   each structure record its formula, type and preview, and of the first
//   its notes, keywords, space group, volume and density), built by walking
//   the record headers in the file. Every quick read answers from it what it
//   answers from the whole document.
class TQDocumentFile
{
public:
    explicit TQDocumentFile(const TQReadOnlyFile &file)
        : m_file(file)
    {
    }

    std::optional<QByteArray> documentBytes(TQReadOnlyFile::Failure &failure) const;
    std::optional<QByteArray> quickReadDocument(TQReadOnlyFile::Failure &failure) const;

private:
    // A source for ContainerWalk over the file, read through a window of its
    // own.
    class Source;
    struct Range {
        qint64 offset = 0;
        qint64 length = 0;
    };

    // The records of [range) whose tags are wanted, the last of each tag, as
    // a container of their own: empty (no entries) when a record runs past
    // the end, as the tag map reads such a container.
    std::optional<QByteArray> wantedRecords(const Source &source, Range range, const QSet<QByteArray> &wanted,
                                            TQReadOnlyFile::Failure &failure) const;
    // The structure list with each record cut to the wanted records; none
    // where the list cannot be split (with the splitter's log line).
    std::optional<QByteArray> quickReadStructureList(const Source &source, Range list,
                                                     TQReadOnlyFile::Failure &failure) const;
    std::optional<QByteArray> payload(Range range, TQReadOnlyFile::Failure &failure) const;

    const TQReadOnlyFile &m_file;
};
