#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The lock behind the atomic properties: a small table of stripes
// picked by the address of the guarded member, so a record (a VectorRec, a
// MatrixRec), a string or an object reference is read and written whole
// without costing each object a mutex of its own.
//
// Each stripe is a sequence count, odd while someone holds the stripe. A
// writer, or a reader of a value that cannot be copied bit by bit (a string,
// an object reference), holds it for a copy of the value and nothing more.
// A value that can be copied bit by bit is read without holding anything:
// the reader copies it and tries again when a holder came or went meanwhile,
// so readers on many threads write no shared memory and never wait on one
// another.
class TQPropertyLock
{
public:
    class Guard
    {
    public:
        explicit Guard(const void *address) : m_sequence(sequenceFor(address)), m_held(lock(m_sequence)) {}
        ~Guard() { m_sequence.store(m_held + 1, std::memory_order_release); }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

    private:
        std::atomic<std::uint32_t> &m_sequence;
        const std::uint32_t m_held;
    };

    // Runs copy() until it ran while nobody held the stripe of the address.
    // copy() reads the guarded value through relaxed atomic loads only (it
    // may run beside a writer and see a mix, which is thrown away) and keeps
    // what it read in its caller's locals.
    template <class Copy>
    static void readConsistent(const void *address, Copy copy)
    {
        const std::atomic<std::uint32_t> &sequence = sequenceFor(address);
        for (;;) {
            const std::uint32_t before = sequence.load(std::memory_order_acquire);
            if ((before & 1u) == 0) {
                copy();
                std::atomic_thread_fence(std::memory_order_acquire);
                if (sequence.load(std::memory_order_relaxed) == before)
                    return;
            }
            waitWhileHeld(sequence);
        }
    }

private:
    static constexpr std::size_t kStripeCount = 4096;

    struct alignas(64) Stripe {
        std::atomic<std::uint32_t> sequence{0};
    };
    static Stripe s_stripes[kStripeCount];

    static std::atomic<std::uint32_t> &sequenceFor(const void *address)
    {
        // One stripe per memory page: the members of an object, and the
        // objects a thread has just allocated side by side, share a stripe
        // that stays in that thread's cache while other threads fill objects
        // in their own pages.
        const auto page = reinterpret_cast<std::uintptr_t>(address) >> 12;
        return s_stripes[(page ^ (page >> 12)) % kStripeCount].sequence;
    }

    // The odd count now held.
    static std::uint32_t lock(std::atomic<std::uint32_t> &sequence)
    {
        std::uint32_t count = sequence.load(std::memory_order_relaxed);
        if ((count & 1u) == 0 &&
            sequence.compare_exchange_weak(count, count + 1, std::memory_order_acquire, std::memory_order_relaxed)) {
            // The stores that follow are not seen before the odd count.
            std::atomic_thread_fence(std::memory_order_release);
            return count + 1;
        }
        return lockContended(sequence);
    }
    static std::uint32_t lockContended(std::atomic<std::uint32_t> &sequence);
    static void waitWhileHeld(const std::atomic<std::uint32_t> &sequence);
};
