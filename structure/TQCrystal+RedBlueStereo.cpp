// The crystal's own colours for a red/blue stereo frame: its sites, its
// lattice planes and its unit-cell frame.
#include "structure/TQCrystal.h"

#include "model/TQLatticePlane.h"
#include "model/TQSite.h"
#include "model/TQUnitCellFrame.h"

void TQCrystal::remapColorsForRedBlueStereo(bool greyscale)
{
    TQStructure::remapColorsForRedBlueStereo(greyscale);
    if (const TQSiteArrayRef siteList = sites()) {
        for (const std::shared_ptr<TQSite> &site : *siteList) {
            if (site && site->visible())
                remapPartForRedBlueStereo(site, greyscale);
        }
    }
    if (const TQLatticePlaneArrayRef planes = latticePlanes()) {
        for (const std::shared_ptr<TQLatticePlane> &plane : *planes) {
            if (plane && plane->visible())
                remapPartForRedBlueStereo(plane, greyscale);
        }
    }
    const std::shared_ptr<TQUnitCellFrame> frame = cellFrame();
    if (frame && frame->show())
        remapPartForRedBlueStereo(frame, greyscale);
}
