// A crystal's frame adds its lattice planes before the structure and its
// unit-cell frame after it; neither is recorded for picking.
#include "structure/TQCrystal.h"

#include "model/TQLatticePlane.h"
#include "model/TQUnitCellFrame.h"
#include "structure/TQStructureDrawSink.h"

void TQCrystal::drawInView(TQDrawingView *view)
{
    const std::shared_ptr<TQStructureDrawSink> sink = TQStructureDrawSink::sinkForView(view);
    if (sink) {
        if (const TQLatticePlaneArrayRef planes = latticePlanes()) {
            for (const std::shared_ptr<TQLatticePlane> &plane : *planes) {
                if (plane && plane->visible())
                    sink->drawLatticePlane_forStructure(plane, *this);
            }
        }
    }
    TQStructure::drawInView(view);
    const std::shared_ptr<TQUnitCellFrame> frame = cellFrame();
    if (sink && frame && frame->show())
        sink->drawUnitCellForStructure(*this);
}
