/*
 * Turns an atom into requests to the installed command sink, and fetches preview images from a
 * graphics engine passed by the caller. The drawing methods read the atom without changing it and
 * do nothing when there is no view or no sink. The previews need neither; they answer style 0 with
 * a ready blank image.
 */
#include "model/TQAtom.h"

#include "model/TQDrawingView.h"
#include "model/TQPreviewImageSource.h"
#include "model/TQRenderCommandSink.h"

namespace {

constexpr ColorRec kSelectionRingColor(1.0, 1.0, 0.0, 1.0);

// Shared by the sphere drawing and the ellipsoid fallback, so both look the same.
void renderSphereOfAtom(const TQAtom &atom, TQRenderCommandSink &sink, TQDrawingView *view)
{
    sink.renderSphereAtPoint_withRadius_color_reflectivity_inView(atom.orthoCoordinates(), atom.plotRadius(),
                                                                  atom.color(), atom.reflectivity(), view);
}

} // namespace

void TQAtom::drawInView(TQDrawingView *view) const
{
    // Style 0 draws nothing at all, not even the ring of a selected atom.
    if (sphereStyle() == 0 || !view)
        return;
    // Holding the shared pointer keeps the sink alive until this atom is drawn, even if another is
    // installed meanwhile.
    const std::shared_ptr<TQRenderCommandSink> sink = TQRenderCommandSink::installedSink();
    if (!sink)
        return;
    renderSphereOfAtom(*this, *sink, view);
    if (!selected())
        return;
    const double radius = plotRadius();
    // Stroked and not filled, at the radius of the sphere just drawn, with a width that follows
    // the view's scale.
    sink->renderCircleInView_centre_radius_filled_stroked_lineWidth_color(
        view, orthoCoordinates(), radius, false, true, selectionCircleLineWidthForScale_plotRadius(view->scale(), radius),
        kSelectionRingColor);
}

void TQAtom::drawWireFrameInView(TQDrawingView *view) const
{
    if (!view)
        return;
    if (const std::shared_ptr<TQRenderCommandSink> sink = TQRenderCommandSink::installedSink())
        sink->renderDotAtPoint_color_inView(orthoCoordinates(), color(), view);
}

void TQAtom::drawThermalEllipsoidInView(TQDrawingView *view) const
{
    if (!view)
        return;
    const std::shared_ptr<TQRenderCommandSink> sink = TQRenderCommandSink::installedSink();
    if (!sink)
        return;
    const std::shared_ptr<TQSite> mySite = site();
    // An atom without a site, or whose site has no ellipsoid, still appears as a sphere. The
    // sphere style is not consulted here.
    if (mySite && mySite->thermalEllipsoid() && !plotEllipsoidAsSphere())
        sink->renderEllipsoidAtPoint_withAxes_color_reflectivity_inView(orthoCoordinates(), orthoAxes(), color(),
                                                                        reflectivity(), view);
    else
        renderSphereOfAtom(*this, *sink, view);
}

QImage TQAtom::previewForAtom_reflectivity_size_graphicsEngine(const TQAtomDescriptor *atom,
                                                               ReflectivityRec reflectivity, QSizeF size,
                                                               TQPreviewImageSource *graphicsEngine)
{
    // Decided before the engine is looked at, so a blank preview works without one.
    if (!atom || atom->sphereStyle() == 0)
        return blankStylePreviewImage();
    if (!graphicsEngine)
        return QImage();
    return graphicsEngine->imageForAtom_withReflectivity_size(*atom, reflectivity, size);
}

QImage TQAtom::previewForEllipsoidStyle_sphere_color_reflectivity_size_graphicsEngine(
    int32_t style, bool sphere, ColorRec color, ReflectivityRec reflectivity, QSizeF size,
    TQPreviewImageSource *graphicsEngine)
{
    if (style == 0)
        return blankStylePreviewImage();
    if (!graphicsEngine)
        return QImage();
    return graphicsEngine->imageForEllipsoidWithStyle_sphere_color_reflectivity_size(style, sphere, color,
                                                                                    reflectivity, size);
}
