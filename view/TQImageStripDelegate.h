#pragma once

#include <cstdint>

class TQImageStripView;

// Told when the user chooses a thumbnail of an image strip.
class TQImageStripDelegate
{
public:
    virtual ~TQImageStripDelegate() = default;
    virtual void imageStrip_loadStructureAtIndex(TQImageStripView *strip, std::int64_t index) = 0;
};
