#pragma once

// A view that model objects draw themselves into with the commands of
// TQRenderCommandSink. The renderer's graph view implements it. The model
// asks the view only for its scale and hands the view on to the sink, which
// knows how to reach the view's graphics engine.
class TQDrawingView
{
public:
    virtual ~TQDrawingView() = default;

    // Backing pixels per angstrom of the view's scene settings; 0 when the
    // view has no scene settings.
    virtual double scale() const = 0;
};
