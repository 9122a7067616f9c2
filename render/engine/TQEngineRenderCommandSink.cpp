/*
 * Passes each shape call straight on to the static TQRenderer function of the same name, with the
 * arguments in the same order. The sink holds no state and checks nothing, so radii, colours and
 * the view pointer arrive there exactly as the caller gave them. Names and parameters match one to
 * one, so a changed signature has to be changed in the base interface, here and in the renderer
 * together.
 */
#include "render/engine/TQEngineRenderCommandSink.h"

#include "render/engine/TQRenderer.h"

void TQEngineRenderCommandSink::renderSphereAtPoint_withRadius_color_reflectivity_inView(
    VectorRec centre, double radius, ColorRec color, ReflectivityRec reflectivity, TQDrawingView *view)
{
    TQRenderer::renderSphereAtPoint_withRadius_color_reflectivity_inView(centre, radius, color, reflectivity, view);
}

void TQEngineRenderCommandSink::renderEllipsoidAtPoint_withAxes_color_reflectivity_inView(
    VectorRec centre, const MatrixRec &axes, ColorRec color, ReflectivityRec reflectivity, TQDrawingView *view)
{
    TQRenderer::renderEllipsoidAtPoint_withAxes_color_reflectivity_inView(centre, axes, color, reflectivity, view);
}

void TQEngineRenderCommandSink::renderCircleInView_centre_radius_filled_stroked_lineWidth_color(
    TQDrawingView *view, VectorRec centre, double radius, bool filled, bool stroked, double lineWidth,
    ColorRec color)
{
    TQRenderer::renderCircleInView_centre_radius_filled_stroked_lineWidth_color(view, centre, radius, filled, stroked,
                                                                               lineWidth, color);
}

void TQEngineRenderCommandSink::renderDotAtPoint_color_inView(VectorRec point, ColorRec color, TQDrawingView *view)
{
    TQRenderer::renderDotAtPoint_color_inView(point, color, view);
}
