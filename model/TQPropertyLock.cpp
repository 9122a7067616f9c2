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
    // One stripe per memory page: the members of an object, and the objects a
    // thread has just allocated side by side, share a stripe that stays in
    // that thread's cache while other threads fill objects in their own pages.
    const auto page = reinterpret_cast<std::uintptr_t>(address) >> 12;
    return stripes[(page ^ (page >> 12)) % kStripeCount].flag;
}

void TQPropertyLock::lock(std::atomic_flag &flag)
{
    while (flag.test_and_set(std::memory_order_acquire)) {
        while (flag.test(std::memory_order_relaxed))
            std::this_thread::yield();
    }
}
