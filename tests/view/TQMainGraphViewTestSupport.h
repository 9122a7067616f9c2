// The main graph view in a window of its own with its overlay, as the main
// window puts them together, and crystals whose atoms are placed by their
// offsets from the plot centre in view axes, so where each is drawn is known.
#pragma once

#include "GraphViewTestSupport.h"

#include "foundation/VectorMath.h"
#include "model/TQBond.h"
#include "view/TQMainGraphView.h"
#include "view/TQOverlayView.h"
#include "view/TQOverlayViewAtom.h"
#include "view/TQOverlayViewBond.h"
#include "view/TQOverlayViewBondAngle.h"
#include "view/TQOverlayViewPolygon.h"
#include "view/TQOverlayViewSecondaryBond.h"

#include <QApplication>
#include <QScreen>

namespace main_graph_view_test {

using namespace graph_view_test;

// The main view of the given size in points, its overlay over it, both
// finished as the window's interface file finishes them.
class MainGraphViewWindow : public GraphViewWindow<TQMainGraphView>
{
public:
    MainGraphViewWindow(int width, int height)
        : GraphViewWindow<TQMainGraphView>(width, height)
    {
        overlay = new TQOverlayView(view);
        overlay->awakeFromNib();
        overlay->setParentView(view->overlayParentView());
        view->setOverlayView(overlay);
        view->awakeFromNib();
    }

    // Shown and made the key window, as hovering needs.
    bool showActive()
    {
        if (!show())
            return false;
        window()->activateWindow();
        return QTest::qWaitForWindowActive(window());
    }

    // The window as the screen shows it: the picture with the overlay over
    // it (device pixels, y down).
    QImage grabScreen() const
    {
        QApplication::processEvents();
        return window()->screen()->grabWindow(window()->winId()).toImage();
    }

    TQOverlayView *overlay = nullptr;
};

// A crystal of the view's scene settings with nothing in it yet, drawn
// space-filling with flat-lit atoms.
inline std::shared_ptr<TQCrystal> emptyCrystal(const std::shared_ptr<TQPlotSpecs> &plotSpecs)
{
    return cubicCrystalWithAtoms(plotSpecs, {});
}

// An atom of the crystal at an offset from its plot centre in view axes (x
// right, y up, z towards the viewer), labelled and of the given radius.
inline std::shared_ptr<TQAtom> atomAtViewOffset(const TQCrystal &crystal, VectorRec offset, const QString &label,
                                                double radius = 1.0, ColorRec colour = kGraphViewAtomColour)
{
    MatrixRec inverse = matrixIdentity();
    EXPECT_TRUE(matrixInverse(crystal.oriMat(), &inverse));
    const VectorRec ortho = vectorAdd(crystal.plotCentre(), offset);
    auto atom = TQAtom::create();
    atom->setLabel(label);
    atom->setFracCoordinates(matrixTimesVector(inverse, ortho));
    atom->setOrthoCoordinates(ortho);
    atom->setRadius(radius);
    atom->setColor(colour);
    atom->setVisible(true);
    atom->setSphereStyle(kGraphViewFlatSphereStyle);
    return atom;
}

inline std::shared_ptr<TQBond> bondBetween(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b)
{
    auto bond = TQBond::create();
    bond->setAtom1(a);
    bond->setAtom2(b);
    bond->setStyle(1);
    return bond;
}

} // namespace main_graph_view_test
