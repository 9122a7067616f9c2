// The one guard on large allocations and the one rule for reading files
// into memory.
#include "platform/TQMemoryGuard.h"
#include "platform/TQReadOnlyFile.h"

#include "tests/support/AddressSpaceLimit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

TEST(TQMemoryGuard, RequestsBeyondTheBoundOrOverflowingGiveNoneAndOthersZeroedArrays)
{
    // The bound outlives this test, so the previous value is kept and put back at the end.
    const std::size_t previous = TQMemoryGuard::setLimitBytes(1000);
    struct Case {
        std::size_t count;
        bool given;
    };
    // A double takes 8 bytes: 125 of them fill the 1000 bytes exactly and 126 need 1008. The last
    // count times 8 is more than a size_t can hold. A count of 0 gives an empty array, not none.
    const Case cases[] = {{0, true}, {125, true}, {126, false}, {std::numeric_limits<std::size_t>::max() / 4, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        const std::optional<std::vector<double>> array = TQMemoryGuard::allocate<double>(c.count);
        ASSERT_EQ(array.has_value(), c.given);
        if (array) {
            EXPECT_EQ(array->size(), c.count);
            EXPECT_TRUE(std::all_of(array->begin(), array->end(), [](double value) { return value == 0.0; }));
        }
    }
    EXPECT_FALSE(TQMemoryGuard::allocateBytes(1001).has_value());
    EXPECT_EQ(TQMemoryGuard::allocateBytes(1000).value_or(QByteArray()).size(), 1000);
    TQMemoryGuard::setLimitBytes(previous);
}

// Within the bound, what the system refuses gives none as well.
TEST(TQMemoryGuard, WhatTheSystemCannotGiveIsNoneNotAnException)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops the process on a failed allocation instead of throwing";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The limit on address space is set in a child process, so the other tests keep theirs. With
    // room for 64 MiB, both large requests ask for 512 MiB (64 Mi values of 8 bytes, then 512 Mi
    // bytes) and must give none, while 1 MiB still fits. The exit code carries the result back.
    EXPECT_EXIT(
        {
            address_space_limit::leaveRoomFor(64ul << 20);
            const bool refused = !TQMemoryGuard::allocate<std::uint64_t>(std::size_t(64) << 20) &&
                                 !TQMemoryGuard::allocateBytes(std::size_t(512) << 20);
            const bool given = TQMemoryGuard::allocateBytes(std::size_t(1) << 20).has_value();
            std::exit(refused && given ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Work that runs out of memory part way gives none (or false) and leaves no
// exception behind; any other failure is not taken for want of memory.
TEST(TQMemoryGuard, WorkThatRunsOutOfMemoryIsReportedAsAValue)
{
    EXPECT_FALSE(TQMemoryGuard::attempt([]() -> int { throw std::bad_alloc(); }).has_value());
    // reserve() beyond max_size() throws std::length_error, not std::bad_alloc, and counts as want
    // of memory too. This work returns nothing, so the answer is a plain bool rather than an
    // optional.
    EXPECT_FALSE(TQMemoryGuard::attempt([] {
        std::vector<double> beyond;
        beyond.reserve(beyond.max_size() + 1);
    }));
    EXPECT_EQ(TQMemoryGuard::attempt([] { return std::vector<int>(3, 7); }).value_or(std::vector<int>()),
              std::vector<int>(3, 7));
    bool ran = false;
    EXPECT_TRUE(TQMemoryGuard::attempt([&ran] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_THROW(TQMemoryGuard::attempt([] { throw std::runtime_error("unreadable"); }), std::runtime_error);
}

TEST(TQReadOnlyFile, ReadsAnyStretchAndRefusesWhatTheRuleDoesNotAllow)
{
    QTemporaryDir folder;
    // Large enough to be read in stretches on several cores.
    QByteArray bytes(9 * 1024 * 1024 + 17, Qt::Uninitialized);
    // i * 7 alone would repeat every 256 bytes; i >> 9 adds one more every 512 bytes, so
    // neighbouring blocks differ and a misplaced one shows.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + (i >> 9));
    {
        // The inner scope closes the file, so the bytes are written out before they are read back.
        QFile file(folder.filePath("bytes"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    TQReadOnlyFile file;
    ASSERT_TRUE(file.open(folder.filePath("bytes")));
    EXPECT_EQ(file.size(), bytes.size());
    TQReadOnlyFile::Failure failure = TQReadOnlyFile::Failure::None;
    EXPECT_EQ(file.read(1000, 5000, failure), bytes.mid(1000, 5000));
    EXPECT_EQ(file.read(0, bytes.size(), failure), bytes);
    EXPECT_EQ(failure, TQReadOnlyFile::Failure::None);
    // Only 10 bytes are left from here: a read gives the whole stretch or nothing, not a shortened
    // one.
    EXPECT_FALSE(file.read(bytes.size() - 10, 11, failure).has_value()) << "past the end";
    EXPECT_EQ(failure, TQReadOnlyFile::Failure::Unreadable);

    const qint64 previous = TQReadOnlyFile::setLargestReadableSize(4096);
    // The limit holds for a file that is already open and counts the bytes asked for: 4097 is one
    // too many.
    EXPECT_FALSE(file.read(0, 4097, failure).has_value());
    EXPECT_EQ(failure, TQReadOnlyFile::Failure::TooLarge);
    EXPECT_FALSE(TQReadOnlyFile::readWholeFile(folder.filePath("bytes"), failure).has_value());
    EXPECT_EQ(failure, TQReadOnlyFile::Failure::TooLarge);
    TQReadOnlyFile::setLargestReadableSize(previous);

    QString reason;
    EXPECT_FALSE(TQReadOnlyFile().open(folder.path(), &reason));
    EXPECT_EQ(reason, QStringLiteral("Is a directory"));
    // Cleared so that the directory's message cannot satisfy the check for the missing file.
    reason.clear();
    EXPECT_FALSE(TQReadOnlyFile().open(folder.filePath("missing"), &reason));
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace
