#pragma once

#include <cstddef>
#include <functional>

// The program's one concurrent loop: runs body(index) for every index in
// [0, count) on the global thread pool and returns when all have run. Each
// iteration must write only its own slot; no ordering between iterations is
// promised. The calling thread takes part, so a loop started from a pool thread
// cannot starve. The first exception thrown by an iteration is rethrown on the
// caller after the loop has finished.
class TQConcurrent
{
public:
    static void concurrentFor(std::size_t count, const std::function<void(std::size_t index)> &body);

    // Worker threads the loop may use besides the caller (the global pool's size).
    static int maximumThreadCount();
    static void setMaximumThreadCount(int count);
};
