#pragma once

#include "platform/TQMemoryGuard.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The working arrays of a volume's drawing side (point cloud, texture texels,
// interpolated mesh) grow with the cube of the grid: at 256 voxels per axis
// they reach hundreds of megabytes. Every such array is asked for here, so a
// request that is too large, or that the system refuses, ends in an alert and
// an empty answer instead of a crash; the caller then leaves that part of the
// volume undrawn. The bound is the program's one bound on large allocations
// (TQMemoryGuard).
class TQVolumeWorkingMemory
{
public:
    // A zeroed array of count elements, or none; then the alert
    // "Not enough memory to display the volumetric data." (with the size and
    // purpose as its detail) is shown once the current frame has ended.
    template <typename T>
    static std::optional<std::vector<T>> allocate(std::size_t count, const char *purpose)
    {
        std::optional<std::vector<T>> array = TQMemoryGuard::allocate<T>(count);
        if (!array)
            reportFailure(count, sizeof(T), purpose);
        return array;
    }

    static QString failureMessage();

private:
    static void reportFailure(std::size_t count, std::size_t elementBytes, const char *purpose);
};
