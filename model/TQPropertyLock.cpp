#include "model/TQPropertyLock.h"

#include <cstdint>
#include <thread>

namespace {

struct alignas(64) Stripe {
    std::atomic_flag flag = ATOMIC_FLAG_INIT;
};

} // namespace

std::atomic_flag &TQPropertyLock::flagFor(const void *address)
{
    static Stripe stripes[kStripeCount];
    // Members of one object share a stripe often enough; spreading by the
    // address bits above the cache line keeps neighbouring objects apart.
    const auto bits = reinterpret_cast<std::uintptr_t>(address);
    return stripes[((bits >> 4) ^ (bits >> 10)) % kStripeCount].flag;
}

void TQPropertyLock::lock(std::atomic_flag &flag)
{
    while (flag.test_and_set(std::memory_order_acquire)) {
        while (flag.test(std::memory_order_relaxed))
            std::this_thread::yield();
    }
}
