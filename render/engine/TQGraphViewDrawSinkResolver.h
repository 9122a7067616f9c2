#pragma once

#include "structure/TQStructureDrawSink.h"

// Finds the engine of the graph view a structure draws into: a view the
// renderer made (a TQGraphViewInterface) queues into its own engine; any
// other view, or one without an engine yet, has no sink.
class TQGraphViewDrawSinkResolver final : public TQStructureDrawSinkResolver
{
public:
    std::shared_ptr<TQStructureDrawSink> sinkForView(TQDrawingView *view) override;
};
