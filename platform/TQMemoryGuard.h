#pragma once

#include <QByteArray>

#include <cstddef>
#include <new>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

// The one way the program survives a large allocation that fails. Every
// allocation whose size comes from outside the program (a document's counts
// and lengths, a grid's dimensions, a file's size) is asked for here: a
// request beyond the bound, one whose size overflows, or one the system
// refuses gives none instead of an exception, so the reader can give up on
// that part and say so. Work that allocates as it goes (a reader filling a
// list, a surface built in passes) runs through attempt(), which reports
// running out of memory the same way. Thread-safe.
class TQMemoryGuard
{
public:
    // The largest single allocation, in bytes; SIZE_MAX (the default) sets no
    // bound beyond what the system grants. Returns the previous bound.
    static std::size_t setLimitBytes(std::size_t bytes);
    static std::size_t limitBytes();

    // Whether count elements of elementBytes each stay within the bound.
    static bool fits(std::size_t count, std::size_t elementBytes);

    // Runs work(), which may run out of memory: for work that returns a
    // value, that value or none; for work that returns nothing, whether it
    // finished. Running out is the system refusing an allocation
    // (std::bad_alloc) or a container asked to grow beyond what it can hold
    // (std::length_error); whatever work allocated until then is freed on the
    // way out. Any other exception passes through.
    template <typename Work>
    static auto attempt(Work &&work)
    {
        using Result = std::invoke_result_t<Work &>;
        if constexpr (std::is_void_v<Result>) {
            try {
                work();
                return true;
            } catch (const std::bad_alloc &) {
                return false;
            } catch (const std::length_error &) {
                return false;
            }
        } else {
            try {
                return std::optional<Result>(work());
            } catch (const std::bad_alloc &) {
                return std::optional<Result>();
            } catch (const std::length_error &) {
                return std::optional<Result>();
            }
        }
    }

    // count value-initialised (zeroed) elements, or none.
    template <typename T>
    static std::optional<std::vector<T>> allocate(std::size_t count)
    {
        if (!fits(count, sizeof(T)))
            return std::nullopt;
        return attempt([count] { return std::vector<T>(count); });
    }

    // size bytes left uninitialised, for a buffer about to be filled whole.
    static std::optional<QByteArray> allocateBytes(std::size_t size);
};
