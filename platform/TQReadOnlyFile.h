#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// A file opened for reading by position: no shared cursor, so any thread may
// read any part of it, and a reader reads only the parts it needs.
//
// Reading a file into memory follows one rule everywhere: nothing larger
// than largestReadableSize is read (no document comes near it, and the
// machine could not hold it), and the buffer is asked for through
// TQMemoryGuard, so a read the machine cannot hold is a failure the caller
// reports, never an exception.
class TQReadOnlyFile
{
public:
    enum class Failure {
        None,
        Unreadable, // missing, a folder, no permission, an input/output error or an early end
        TooLarge,   // above largestReadableSize
        NoMemory,   // the buffer could not be had
    };

    // A few words for a log line: "not readable", "too large", "not enough memory".
    static QString failureDescription(Failure failure);

    // Which file it is: a file changed or replaced on disc is another one.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        qint64 size = 0;
        qint64 modifiedNanoseconds = 0;
        friend bool operator==(const Identity &, const Identity &) = default;
        friend auto operator<=>(const Identity &, const Identity &) = default;
    };

    // The smaller of 4.25 GiB (the largest structure list a document can
    // hold, whose length is 32 bits, and room for the records beside it) and
    // what this machine can hold, its physical memory. What is free at the
    // moment is another matter: a read that finds too little fails with
    // NoMemory.
    static qint64 largestReadableSize();
    // A lower bound for tests; 0 gives back the rule above. Returns the
    // bound set before (0 for the rule).
    static qint64 setLargestReadableSize(qint64 bytes);

    TQReadOnlyFile() = default;
    ~TQReadOnlyFile();
    TQReadOnlyFile(const TQReadOnlyFile &) = delete;
    TQReadOnlyFile &operator=(const TQReadOnlyFile &) = delete;

    // Opens the file at the path; false with the reason ("Is a directory",
    // the system's message) when it cannot be read.
    bool open(const QString &path, QString *reason = nullptr);
    bool isOpen() const { return m_descriptor >= 0; }
    qint64 size() const { return m_identity.size; }
    const Identity &identity() const { return m_identity; }

    // length bytes at offset into the buffer; false on an error or when the
    // file ends before them.
    bool readInto(qint64 offset, char *buffer, qint64 length) const;
    // length bytes at offset in a buffer of their own; none with the reason
    // when it cannot be had. Large reads are spread over all cores, each a
    // stretch of the file into its stretch of the buffer.
    std::optional<QByteArray> read(qint64 offset, qint64 length, Failure &failure) const;

    // A whole file under the rule above; none with the reason (and the
    // system's message for an unreadable file).
    static std::optional<QByteArray> readWholeFile(const QString &path, Failure &failure,
                                                   QString *reason = nullptr);

private:
    int m_descriptor = -1;
    Identity m_identity;
};
