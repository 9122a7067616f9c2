/*
 * Holds the stripe table and the slow paths of the property lock, entered when a stripe is held or
 * an exchange fails.
 */
#include "foundation/TQPropertyLock.h"

#include <thread>

TQPropertyLock::Stripe TQPropertyLock::s_stripes[TQPropertyLock::kStripeCount];

std::uint32_t TQPropertyLock::lockContended(std::atomic<std::uint32_t> &sequence)
{
    for (;;) {
        std::uint32_t count = sequence.load(std::memory_order_relaxed);
        // An even count means free: 6 becomes 7 while held, and the guard's release stores 8. The
        // weak exchange may fail without cause, which the loop absorbs.
        if ((count & 1u) == 0 &&
            sequence.compare_exchange_weak(count, count + 1, std::memory_order_acquire, std::memory_order_relaxed)) {
            std::atomic_thread_fence(std::memory_order_release);
            return count + 1;
        }
        waitWhileHeld(sequence);
    }
}

void TQPropertyLock::waitWhileHeld(const std::atomic<std::uint32_t> &sequence)
{
    // Waiting only loads the count, so waiters do not write to the stripe the holder is using.
    while (sequence.load(std::memory_order_relaxed) & 1u)
        std::this_thread::yield();
}
