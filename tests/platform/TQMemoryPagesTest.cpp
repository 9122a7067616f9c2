// Fresh pages brought in before records are written into them.
#include "platform/TQMemoryPages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include <sys/mman.h>

namespace {

// Pages of the mapping that are resident.
std::size_t residentPages(void *mapping, std::size_t bytes)
{
    const std::size_t page = TQMemoryPages::pageSize();
    std::vector<unsigned char> resident((bytes + page - 1) / page);
    if (mincore(mapping, bytes, resident.data()) != 0)
        return 0;
    std::size_t count = 0;
    for (unsigned char flags : resident)
        count += flags & 1;
    return count;
}

// A range that starts and ends inside pages holding other values: those are
// kept, every page of the range comes in, the pages beyond it stay out.
TEST(TQMemoryPages, PopulatingARangeKeepsWhatItsPagesHoldAndBringsInOnlyThem)
{
    const std::size_t page = TQMemoryPages::pageSize();
    const std::size_t pages = 1024; // four megabytes: more than one task
    const std::size_t bytes = pages * page;
    auto *mapping = static_cast<unsigned char *>(
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(mapping, MAP_FAILED);
    // The range: from the middle of page 1 to the middle of page pages - 3.
    unsigned char *begin = mapping + page + page / 2;
    unsigned char *end = mapping + (pages - 3) * page + page / 2;
    begin[-1] = 0xa5;
    begin[0] = 0x5a;
    end[-1] = 0x3c;
    end[0] = 0xc3;
    ASSERT_EQ(residentPages(mapping, bytes), 2u);

    if (!TQMemoryPages::populateConcurrently(begin, std::size_t(end - begin)))
        GTEST_SKIP() << "the system brings in no pages on request";
    EXPECT_EQ(begin[-1], 0xa5);
    EXPECT_EQ(begin[0], 0x5a);
    EXPECT_EQ(end[-1], 0x3c);
    EXPECT_EQ(end[0], 0xc3);
    EXPECT_EQ(residentPages(mapping, bytes), pages - 3);
    unsigned char zeros[64] = {};
    EXPECT_EQ(std::memcmp(mapping + bytes / 2, zeros, sizeof zeros), 0);
    munmap(mapping, bytes);
}

TEST(TQMemoryPages, NothingToPopulateIsRefused)
{
    unsigned char byte = 7;
    EXPECT_FALSE(TQMemoryPages::populateForWriting(nullptr, 4096));
    EXPECT_FALSE(TQMemoryPages::populateForWriting(&byte, 0));
    EXPECT_EQ(byte, 7);
}

} // namespace
