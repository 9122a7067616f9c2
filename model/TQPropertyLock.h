#pragma once

#include <atomic>
#include <cstddef>

// The lock behind the model's atomic properties: a small table of spin locks
// picked by the address of the guarded member, so a record (a VectorRec, a
// MatrixRec), a string or an object reference is read and written whole
// without costing each object a mutex of its own. Critical sections are a
// copy of the value and nothing more.
class TQPropertyLock
{
public:
    class Guard
    {
    public:
        explicit Guard(const void *address) : m_flag(flagFor(address)) { lock(m_flag); }
        ~Guard() { m_flag.clear(std::memory_order_release); }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

    private:
        std::atomic_flag &m_flag;
    };

private:
    static constexpr std::size_t kStripeCount = 4096;

    static std::atomic_flag &flagFor(const void *address);
    static void lock(std::atomic_flag &flag);
};
