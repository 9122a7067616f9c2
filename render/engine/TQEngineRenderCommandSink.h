#pragma once

#include "model/TQRenderCommandSink.h"

// The renderer's side of the model's render commands: each shape goes to the
// renderer's overlay shapes (TQRenderer), queued as a render command with the
// engine of the graph view it names and drawn in the next frame. Spheres and
// ellipsoids are tessellated as lit surfaces finely enough for the view's
// scale; circles are outlines or filled discs in the view plane.
class TQEngineRenderCommandSink : public TQRenderCommandSink
{
public:
    void renderSphereAtPoint_withRadius_color_reflectivity_inView(VectorRec centre, double radius, ColorRec color,
                                                                 ReflectivityRec reflectivity,
                                                                 TQDrawingView *view) override;
    void renderEllipsoidAtPoint_withAxes_color_reflectivity_inView(VectorRec centre, const MatrixRec &axes,
                                                                  ColorRec color, ReflectivityRec reflectivity,
                                                                  TQDrawingView *view) override;
    void renderCircleInView_centre_radius_filled_stroked_lineWidth_color(TQDrawingView *view, VectorRec centre,
                                                                       double radius, bool filled, bool stroked,
                                                                       double lineWidth, ColorRec color) override;
    void renderDotAtPoint_color_inView(VectorRec point, ColorRec color, TQDrawingView *view) override;
};
