#pragma once

#include "view/TQMainGraphView.h"

// The view of the Structure-of-the-Day window: a main graph view whose
// measurement mode stays off, so it turns and zooms like every graph view, but a release of the mouse button toggles the spin and the
// frame animation, and Escape or Command-W closes the window.
class TQStructureWindowGraphView : public TQMainGraphView
{
    Q_OBJECT

public:
    explicit TQStructureWindowGraphView(QWidget *parent = nullptr);

    // The orientations are recorded first, so stopping the spin leaves each
    // structure where it is.
    void mouseUpAt(QPointF point);
    // Whether the key closes the window: Escape, or W with Command.
    static bool keyClosesWindow(int key, Qt::KeyboardModifiers modifiers);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
