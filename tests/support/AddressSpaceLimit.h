// Allocation failures on purpose: a test run in a child process (a death
// test) lowers its address space to a little more than it holds, so the next
// large allocation fails as it would on a machine short of memory.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace address_space_limit {

// The bytes of address space the process holds now.
inline rlim_t bytesHeld()
{
    unsigned long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

// Leaves the process room for `extra` bytes more than it holds.
inline void leaveRoomFor(rlim_t extra)
{
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = bytesHeld() + extra;
    setrlimit(RLIMIT_AS, &limit);
}

} // namespace address_space_limit
