// The process's CPU time, and a scope that limits the concurrent loop's
// threads, for benchmarks that report CPU seconds beside wall time on one
// thread and on all.
#pragma once

#include "platform/TQConcurrent.h"

#include <sys/resource.h>

namespace TQBenchThreads {

// User and system seconds of every thread of the process so far.
inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Limits the pool to the given number of threads (0: the pool's own size)
// for the life of the object.
class Scope
{
public:
    explicit Scope(int threads) : m_saved(TQConcurrent::maximumThreadCount())
    {
        if (threads > 0)
            TQConcurrent::setMaximumThreadCount(threads);
    }
    ~Scope() { TQConcurrent::setMaximumThreadCount(m_saved); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    int m_saved;
};

} // namespace TQBenchThreads
