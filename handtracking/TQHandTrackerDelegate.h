#pragma once

#include "handtracking/GestureSnapshotRec.h"

// Receives the hand tracker's gesture updates, on the main thread.
class TQHandTrackerDelegate
{
public:
    virtual ~TQHandTrackerDelegate() = default;
    virtual void didUpdateGesture(const GestureSnapshotRec &gesture) = 0;
};
