#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

// The working arrays of a volume's drawing side (point cloud, texture texels,
// interpolated mesh) grow with the cube of the grid: at 256 voxels per axis
// they reach hundreds of megabytes. Every such array is asked for here, so a
// request that is too large, or that the system refuses, ends in an alert and
// an empty answer instead of a crash; the caller then leaves that part of the
// volume undrawn.
class TQVolumeWorkingMemory
{
public:
    // The largest single working array, in bytes; SIZE_MAX (the default) sets
    // no bound beyond what the system grants. Returns the previous bound.
    static std::size_t setLimitBytes(std::size_t bytes);
    static std::size_t limitBytes();

    // A zeroed array of count elements, or none; then the alert
    // "Not enough memory to display the volumetric data." (with the size and
    // purpose as its detail) is shown once the current frame has ended.
    template <typename T>
    static std::optional<std::vector<T>> allocate(std::size_t count, const char *purpose)
    {
        if (!fitsLimit(count, sizeof(T))) {
            reportFailure(count, sizeof(T), purpose);
            return std::nullopt;
        }
        try {
            return std::vector<T>(count);
        } catch (const std::bad_alloc &) {
            reportFailure(count, sizeof(T), purpose);
            return std::nullopt;
        } catch (const std::length_error &) {
            reportFailure(count, sizeof(T), purpose);
            return std::nullopt;
        }
    }

    static QString failureMessage();

private:
    static bool fitsLimit(std::size_t count, std::size_t elementBytes);
    static void reportFailure(std::size_t count, std::size_t elementBytes, const char *purpose);
};
