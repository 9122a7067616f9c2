/*
 * Checks a requested size against one process-wide atomic bound before allocating, and turns a
 * refusal into an empty result.
 */
#include "platform/TQMemoryGuard.h"

#include <atomic>
#include <limits>

namespace {

std::atomic<std::size_t> &memoryGuardLimit()
{
    static std::atomic<std::size_t> limit{std::numeric_limits<std::size_t>::max()};
    return limit;
}

} // namespace

std::size_t TQMemoryGuard::setLimitBytes(std::size_t bytes)
{
    return memoryGuardLimit().exchange(bytes);
}

std::size_t TQMemoryGuard::limitBytes()
{
    return memoryGuardLimit().load();
}

bool TQMemoryGuard::fits(std::size_t count, std::size_t elementBytes)
{
    // Dividing first catches a product that would wrap: with a 64-bit size_t, 2^61 elements of 8
    // bytes multiply to 0, which would pass the check below.
    if (elementBytes != 0 && count > std::numeric_limits<std::size_t>::max() / elementBytes)
        return false;
    return count * elementBytes <= limitBytes();
}

std::optional<QByteArray> TQMemoryGuard::allocateBytes(std::size_t size)
{
    // A QByteArray holds at most half the address space.
    if (!fits(size, 1) || size > std::size_t(std::numeric_limits<qsizetype>::max() / 2))
        return std::nullopt;
    return attempt([size] { return QByteArray(qsizetype(size), Qt::Uninitialized); });
}
