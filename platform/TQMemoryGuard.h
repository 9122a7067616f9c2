#pragma once

#include <QByteArray>

#include <cstddef>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

// Every allocation whose size comes from outside the program (a document's
// counts and lengths, a grid's dimensions, a file's size) is asked for here:
// a request beyond the bound, one whose size overflows, or one the system
// refuses gives none instead of an exception, so the reader can give up on
// that part and say so. Thread-safe.
class TQMemoryGuard
{
public:
    // The largest single allocation, in bytes; SIZE_MAX (the default) sets no
    // bound beyond what the system grants. Returns the previous bound.
    static std::size_t setLimitBytes(std::size_t bytes);
    static std::size_t limitBytes();

    // Whether count elements of elementBytes each stay within the bound.
    static bool fits(std::size_t count, std::size_t elementBytes);

    // count value-initialised (zeroed) elements, or none.
    template <typename T>
    static std::optional<std::vector<T>> allocate(std::size_t count)
    {
        if (!fits(count, sizeof(T)))
            return std::nullopt;
        try {
            return std::vector<T>(count);
        } catch (const std::bad_alloc &) {
            return std::nullopt;
        } catch (const std::length_error &) {
            return std::nullopt;
        }
    }

    // size bytes left uninitialised, for a buffer about to be filled whole.
    static std::optional<QByteArray> allocateBytes(std::size_t size);
};
