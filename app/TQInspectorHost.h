#pragma once

#include "foundation/TQAttributedString.h"

// What the inspector pane asks of the main window: the information text it
// sizes its lower area to. The main window controller implements it.
class TQInspectorHost
{
public:
    virtual ~TQInspectorHost() = default;
    virtual TQAttributedString infoString() const = 0;
};
