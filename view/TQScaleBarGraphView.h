#pragma once

#include "view/TQOverlayParentView.h"

#include <memory>
#include <vector>

class TQStructure;

// The 3-D view as the scale bar sees it: the overlay's view of it (scale,
// backing scale factor, notification sender) and the structures it shows.
// The graph view implements it; tests give a fake.
class TQScaleBarGraphView : public TQOverlayParentView
{
public:
    // The shown structures, in document order.
    virtual std::vector<std::shared_ptr<TQStructure>> visibleStructures() const = 0;
};
