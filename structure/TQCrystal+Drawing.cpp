// A crystal's frame adds its lattice planes before the structure and its
// unit-cell frame after it; neither is recorded for picking.
#include "structure/TQCrystal.h"

#include "model/TQLatticePlane.h"
#include "model/TQUnitCellFrame.h"
#include "structure/TQStructureDrawSink.h"

void TQCrystal::drawInView(TQStructureDrawSink &sink)
{
    if (const TQLatticePlaneArrayRef planes = latticePlanes()) {
        for (const std::shared_ptr<TQLatticePlane> &plane : *planes) {
            if (plane && plane->visible())
                sink.drawLatticePlane_forStructure(plane, *this);
        }
    }
    TQStructure::drawInView(sink);
    const std::shared_ptr<TQUnitCellFrame> frame = cellFrame();
    if (frame && frame->show())
        sink.drawUnitCellForStructure(*this);
}
