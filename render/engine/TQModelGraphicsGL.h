#pragma once

#include "model/TQModelGraphics.h"

// The model's graphics-library work on the current OpenGL context; the master
// graphics install it at start-up.
class TQModelGraphicsGL : public TQModelGraphics
{
public:
    void drawAxes_atPlotCentre_orientationMatrix_scale_greyscale(const TQCrystalAxes &axes, VectorRec plotCentre,
                                                                const MatrixRec &orientation, float scale,
                                                                bool greyscale) override;
    void discardPendingErrors() override;
};
