/*
 * Turns a drawing view into its engine through a checked downcast; a null view also ends with no
 * sink.
 */
#include "render/engine/TQGraphViewDrawSinkResolver.h"

#include "render/engine/TQGraphViewInterface.h"
#include "render/engine/TQGraphicsEngine.h"

std::shared_ptr<TQStructureDrawSink> TQGraphViewDrawSinkResolver::sinkForView(TQDrawingView *view)
{
    auto *graphView = dynamic_cast<TQGraphViewInterface *>(view);
    return graphView != nullptr ? graphView->graphicsEngine() : nullptr;
}
