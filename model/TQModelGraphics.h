#pragma once

#include "foundation/ValueRecords.h"

#include <memory>

class TQCrystalAxes;

// The graphics-library work that model objects do themselves, on the context
// and with the program the renderer has made current: the axes triad's arrows
// and the clearing of pending errors. The core library has no OpenGL: the
// renderer implements this interface and installs it with its master engine.
// Without an installed implementation (tools, headless tests) nothing is
// drawn and nothing is read.
class TQModelGraphics
{
public:
    virtual ~TQModelGraphics() = default;

    // The arrows of a, b and c with the bound axes program and arrow model.
    virtual void drawAxes_atPlotCentre_orientationMatrix_scale_greyscale(const TQCrystalAxes &axes,
                                                                        VectorRec plotCentre,
                                                                        const MatrixRec &orientation, float scale,
                                                                        bool greyscale) = 0;
    // Reads and discards the errors the context has recorded.
    virtual void discardPendingErrors() = 0;

    static std::shared_ptr<TQModelGraphics> installed();
    // Installs the implementation (null removes it) and returns the one it replaces.
    static std::shared_ptr<TQModelGraphics> install(std::shared_ptr<TQModelGraphics> graphics);
};
