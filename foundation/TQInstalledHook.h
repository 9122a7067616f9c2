#pragma once

#include <memory>
#include <mutex>
#include <utility>

// The one installed implementation of a hook interface that a lower layer
// declares and a higher layer provides (the renderer's drawing for the model,
// say). Installed at start-up or by a test around its work; safe from any
// thread. Callers hold the shared pointer they get for as long as they use it.
template <typename Hook>
class TQInstalledHook
{
public:
    static std::shared_ptr<Hook> installed()
    {
        std::lock_guard guard(slot().mutex);
        return slot().hook;
    }

    // Installs the hook (null removes it) and returns the one it replaces.
    static std::shared_ptr<Hook> install(std::shared_ptr<Hook> hook)
    {
        std::lock_guard guard(slot().mutex);
        std::swap(slot().hook, hook);
        return hook;
    }

private:
    struct Slot {
        std::mutex mutex;
        std::shared_ptr<Hook> hook;
    };

    static Slot &slot()
    {
        static Slot instance;
        return instance;
    }
};
