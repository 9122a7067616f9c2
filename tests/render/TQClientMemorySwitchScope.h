#pragma once

// Buffer stores of our own memory switched on or off for as long as the
// scope lives; the switch is on again afterwards.
#include "render/engine/TQClientMemoryStore.h"

class TQClientMemorySwitchScope
{
public:
    explicit TQClientMemorySwitchScope(bool enabled) { TQClientMemoryStore::setEnabled(enabled); }
    ~TQClientMemorySwitchScope() { TQClientMemoryStore::setEnabled(true); }
    TQClientMemorySwitchScope(const TQClientMemorySwitchScope &) = delete;
    TQClientMemorySwitchScope &operator=(const TQClientMemorySwitchScope &) = delete;
};
