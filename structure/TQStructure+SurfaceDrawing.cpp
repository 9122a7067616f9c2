/*
 * Draws a structure's surface and its volumetric datasets into a sink, and handles the cases where
 * no surface can be shown. The surface is built on the first frame that needs it and kept as the
 * surface dataset, so later frames only colour and draw it. If the build fails, the surface
 * setting is switched off and the user is told later. A separate check warns when a surface is
 * wanted but no atom is visible.
 */
#include "structure/TQStructure.h"

#include "display/TQVolumetricDataset.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQAlerts.h"
#include "platform/TQMainThread.h"
#include "structure/TQStructureDrawSink.h"

// Type 3 takes both the probe radius and the van der Waals radii; type 2 takes only the radii, and
// other types keep the request's defaults. The sampling interval comes from the given probe radius
// whatever the type, so a radius of 1.4 affects type 2 through its sampling alone.
TQStructure::SurfaceRequest TQStructure::surfaceRequestForType_probeRadius(int32_t surfaceType, double probeRadius)
{
    SurfaceRequest request;
    request.samplingInterval = surfaceSamplingIntervalForProbeRadius(probeRadius);
    switch (surfaceType) {
    case 2:
        request.useVanDerWaalsRadii = true;
        break;
    case 3:
        request.probeRadius = probeRadius;
        request.useVanDerWaalsRadii = true;
        break;
    default:
        break;
    }
    return request;
}

void TQStructure::drawSurfaceAndDatasetsWithSink(TQStructureDrawSink &sink)
{
    // With no visible atom the surface is skipped without counting as a failure, and the datasets
    // below are still drawn.
    if (showSurface() && numVisibleAtoms() > 0) {
        std::shared_ptr<TQVolumetricDataset> surface = surfaceDataset();
        if (!surface) {
            const SurfaceRequest request = surfaceRequestForType_probeRadius(surfaceType(), surfaceProbeRadius());
            surface = visualizeAperiodicSurfaceForFilledSpace_probeRadius_selectedAtomsOnly_samplingInterval_useVanDerWaalsRadii(
                true, request.probeRadius, false, request.samplingInterval, request.useVanDerWaalsRadii);
            setSurfaceDataset(surface);
        }
        if (!surface) {
            surfaceBuildFailed();
        } else {
            const QColor colour = colorFromColorRec(surfaceColorRec());
            // Both ends get the same colour. Colour and opacity are set on each frame, so changing
            // them needs no new build.
            surface->setMaxSurfaceColor(colour);
            surface->setMinSurfaceColor(colour);
            surface->setOpacity(surfaceOpacity());
            sink.completeVolumeOfDataset(*surface);
            sink.drawVolumetricDataset_forStructure(surface, *this);
        }
    }
    const TQVolumetricDatasetArrayRef list = datasets();
    if (!list)
        return;
    for (const std::shared_ptr<TQVolumetricDataset> &dataset : *list) {
        if (!dataset)
            continue;
        // Comes before the test for visibility, so a hidden dataset is completed too.
        if (dataset->needsCompleting())
            sink.completeVolumeOfDataset(*dataset);
        if (dataset->visible())
            sink.drawVolumetricDataset_forStructure(dataset, *this);
    }
}

void TQStructure::surfaceBuildFailed()
{
    // The frame holds the engine's busy lock: a modal alert here would run
    // its loop inside the frame, so it waits for the frame's end. The setting
    // is off before the next frame.
    setShowSurface(false);
    // The block captures nothing, so it does not depend on this structure still existing when it
    // runs.
    TQMainThread::runBlockOnMainThreadLater(
        [] { TQAlerts::showAlertWithMessageText_infoText(surfaceFailureMessage(), std::nullopt); });
}

// True means that the warning was given: a surface is wanted and there is nothing to build it
// from. The setting itself is left on.
bool TQStructure::checkVisibleAtomsBeforeShowingSurface() const
{
    if (!showSurface() || numVisibleAtoms() > 0)
        return false;
    TQMainThread::runBlockOnMainThread([] {
        TQAlerts::showAlertWithMessageText_infoText(
            QStringLiteral("No atoms are visible!"),
            QStringLiteral("To view a surface, please ensure that at least one atom is visible"));
    });
    return true;
}
