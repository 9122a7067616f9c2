#pragma once

#include <chrono>
#include <functional>

// The time hand tracking runs on, in seconds on a monotonic clock. The
// tracker hands its clock to every recogniser it makes, so a replay drives
// tracking, lost hands and idle periods without waiting for real time.
using TQHandClock = std::function<double()>;

inline TQHandClock TQHandSteadyClock()
{
    return [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}
