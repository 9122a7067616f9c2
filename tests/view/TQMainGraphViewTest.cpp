// The main graph view on the display, in each drawing path, with its overlay:
// hovering highlights the atom under the pointer, Shift-clicks measure
// distances and angles along a chain, a plain click restarts and a click on
// empty space clears; the marks sit on the atoms the frame drew and follow
// the picture when it turns and zooms; picking between structures, the
// highlight of each model type, polyhedra, bonds and the size changes.
#include "TQMainGraphViewTestSupport.h"

#include "structure/PolyhedronFaces.h"
#include "structure/TQPolyhedron.h"

#include <QMouseEvent>

#include <algorithm>
#include <functional>

namespace main_graph_view_widget_test {

using namespace main_graph_view_test;

constexpr int kViewWidth = 240;
constexpr int kViewHeight = 200;
// Points per Angstrom on the screen, whatever the display's density.
constexpr double kPointsPerAngstrom = 12.0;

const QString kAngstrom = QStringLiteral(" \u00C5");
const QString kDegree = QStringLiteral("\u00B0");

// The darkest channel of the brightest pixel within a pixel of the point:
// high only where a white mark is drawn.
int whitenessNear(const QImage &image, QPointF devicePoint)
{
    int best = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint at(int(std::floor(devicePoint.x())) + dx, int(std::floor(devicePoint.y())) + dy);
            if (!image.rect().contains(at))
                continue;
            const QColor colour = image.pixelColor(at);
            best = std::max(best, std::min({colour.red(), colour.green(), colour.blue()}));
        }
    }
    return best;
}

class MainGraphViewMeasuring : public ::testing::TestWithParam<int>
{
protected:
    MainGraphViewMeasuring()
        : environment(GetParam())
        , frame(kViewWidth, kViewHeight)
    {
    }

    TQMainGraphView *view() const { return frame.view; }
    TQOverlayView *overlay() const { return frame.overlay; }

    void showCrystal(const std::shared_ptr<TQCrystal> &shown)
    {
        view()->setContents({shown});
        view()->setPlotSpecs(plotSpecs);
    }

    // X in the middle, Y 3 A right of it, Z 3 A above Y and W 3 A below X:
    // X-Y is 3 A, the angle X-Y-Z 90 degrees and Y-Z-W 26.565 degrees.
    void makeChain(int modelType = kSpaceFillingModel)
    {
        plotSpecs = flatPlotSpecs(kPointsPerAngstrom * view()->backingScaleFactor());
        crystal = emptyCrystal(plotSpecs);
        x = atomAtViewOffset(*crystal, VectorRec(0.0, 0.0, 0.0), QStringLiteral("X1"));
        y = atomAtViewOffset(*crystal, VectorRec(3.0, 0.0, 0.0), QStringLiteral("Y1"));
        z = atomAtViewOffset(*crystal, VectorRec(3.0, 3.0, 0.0), QStringLiteral("Z1"));
        w = atomAtViewOffset(*crystal, VectorRec(0.0, -3.0, 0.0), QStringLiteral("W1"));
        crystal->setAtoms(makeObjectArray<TQAtom>({x, y, z, w}));
        crystal->setModelType(modelType);
        showCrystal(crystal);
    }

    // Shown, key, and one frame drawn: picking answers from it.
    void showAndDraw()
    {
        ASSERT_TRUE(frame.showActive());
        picture = frame.drawAndRead();
    }

    // Where the model puts the atom on the screen: view points, y upward.
    QPointF screenPointOf(const TQAtom &atom, const TQStructure &structure) const
    {
        const double points = view()->scale() / view()->backingScaleFactor();
        const VectorRec centre = structure.plotCentre();
        const VectorRec position = atom.orthoCoordinates();
        return QPointF((position.x - centre.x) * points + kViewWidth * 0.5,
                       (position.y - centre.y) * points + kViewHeight * 0.5);
    }
    QPointF screenPointOf(const std::shared_ptr<TQAtom> &atom) const { return screenPointOf(*atom, *crystal); }
    // The same place in the widget's coordinates (y down), for events.
    static QPoint widgetPoint(QPointF screenPoint)
    {
        return QPoint(int(std::lround(screenPoint.x())), int(std::lround(kViewHeight - screenPoint.y())));
    }
    // The same place in a picture of the view (device pixels, y down).
    QPointF devicePoint(QPointF screenPoint) const
    {
        const double pixels = view()->backingScaleFactor();
        return QPointF(screenPoint.x() * pixels, (kViewHeight - screenPoint.y()) * pixels);
    }

    void holdShift(bool held) { TQModifierKeys::setOverride(held ? Qt::ShiftModifier : Qt::NoModifier); }
    // A move goes through the window, as the display server hands it over:
    // the widget form of a move without buttons only warps the pointer, and
    // the move arrives later.
    void hoverAt(QPointF screenPoint)
    {
        QWindow *handle = view()->window()->windowHandle();
        ASSERT_NE(handle, nullptr);
        // A move to where the last one went is dropped as no move; first
        // leave the view (a window of an earlier case may have stood here).
        // A press whose release never came (a window an earlier case closed
        // on a double click) would make the move a drag: release it.
        if (QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
            QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(-5, -5));
        QTest::mouseMove(handle, QPoint(-5, -5));
        QTest::mouseMove(handle, handle->mapFromGlobal(view()->mapToGlobal(widgetPoint(screenPoint))));
    }
    // A press and release on the widget alone, with no move before it: what
    // the press does, apart from what hovering there would.
    void clickAt(QPointF screenPoint, bool shift)
    {
        holdShift(shift);
        QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, widgetPoint(screenPoint));
    }
    void dragAcross(QPoint from, QPoint to)
    {
        QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view(), to);
        QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, to);
    }

    template <typename T>
    QList<std::shared_ptr<T>> items() const
    {
        return overlay()->objectsOfType<T>();
    }
    // The atoms circled on the overlay, in item order.
    QList<std::shared_ptr<TQAtom>> circledAtoms() const
    {
        QList<std::shared_ptr<TQAtom>> circled;
        for (const auto &item : items<TQOverlayViewAtom>())
            circled.append(item->atomID());
        return circled;
    }

    // Waits until the screen shows the condition, and hands back what it showed.
    QImage screenWhen(const std::function<bool(const QImage &)> &shows)
    {
        QImage shown;
        // A timeout leaves the last picture, which the caller's checks then fail on.
        const bool appeared = QTest::qWaitFor([&] {
            shown = frame.grabScreen();
            return shows(shown);
        });
        Q_UNUSED(appeared);
        return shown;
    }

    GraphViewGLEnvironment environment;
    MainGraphViewWindow frame;
    std::shared_ptr<TQPlotSpecs> plotSpecs;
    std::shared_ptr<TQCrystal> crystal;
    std::shared_ptr<TQAtom> x, y, z, w;
    QImage picture;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, MainGraphViewMeasuring, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return graphViewPathName(info.param); });

TEST_P(MainGraphViewMeasuring, HoveringAnAtomCirclesItWhereTheFrameDrewIt)
{
    ASSERT_TRUE(environment.isReady());
    GraphViewLogWatch watch;
    makeChain();
    view()->setMeasurementMode(true);
    showAndDraw();

    const QPointF atX = screenPointOf(x);
    ASSERT_TRUE(isNearColour(pixelAt(picture, devicePoint(atX).x(), devicePoint(atX).y()), kGraphViewAtomColour, 6))
        << "the frame draws X where the model puts it";
    hoverAt(atX);
    EXPECT_EQ(view()->mouseObject().object.get(), static_cast<TQSelection *>(x.get()));
    EXPECT_EQ(view()->mouseObject().structure, crystal);
    ASSERT_EQ(items<TQOverlayViewAtom>().size(), 1);
    const auto circle = items<TQOverlayViewAtom>().front();
    EXPECT_EQ(circle->atomID(), x);
    EXPECT_NEAR(circle->pt().x(), atX.x(), 1e-9);
    EXPECT_NEAR(circle->pt().y(), atX.y(), 1e-9);
    EXPECT_NEAR(circle->radius(), x->plotRadius() * kPointsPerAngstrom, 1e-9);
    EXPECT_EQ(circle->label(), QStringLiteral("X1"));

    // On the screen: the white ring at the drawn ball's edge, the ball
    // darkened by the halo inside it, the background elsewhere untouched.
    const QPointF ring = devicePoint(atX + QPointF(circle->radius(), 0.0));
    const QPointF inside = devicePoint(atX + QPointF(-circle->radius() * 0.6, 0.0));
    const QImage shown = screenWhen([&](const QImage &image) { return whitenessNear(image, ring) > 100; });
    EXPECT_GT(whitenessNear(shown, ring), 100);
    EXPECT_LT(shown.pixelColor(inside.toPoint()).red(), 120) << "the halo darkens the ball";
    const QPointF far = devicePoint(QPointF(10.0, 10.0));
    EXPECT_TRUE(isNearColour(pixelAt(shown, far.x(), far.y()), kGraphViewBackground, 6));

    // Off every atom: nothing under the pointer, nothing circled.
    hoverAt(QPointF(10.0, 10.0));
    EXPECT_EQ(view()->mouseObject().object, nullptr);
    EXPECT_TRUE(overlay()->objects().isEmpty());
}

TEST_P(MainGraphViewMeasuring, OutsideMeasurementModeHoverCirclesNothingAndDragsTurn)
{
    GraphViewLogWatch watch;
    makeChain();
    showAndDraw();
    EXPECT_EQ(view()->viewCursor().shape(), Qt::OpenHandCursor);
    hoverAt(screenPointOf(x));
    EXPECT_EQ(view()->mouseObject().object, nullptr);
    EXPECT_TRUE(overlay()->objects().isEmpty());

    const MatrixRec before = crystal->oriMat();
    dragAcross(QPoint(60, 100), QPoint(180, 100));
    // Half the width: half a turn about the vertical.
    expectMatricesNear(crystal->oriMat(), matrixMultiply(rotationMatrixFromAngles(0.0, 180.0, 0.0), before), 1e-9);

    // In measurement mode the same drag turns nothing and the cursor is the arrow.
    view()->setMeasurementMode(true);
    EXPECT_EQ(view()->viewCursor().shape(), Qt::ArrowCursor);
    const MatrixRec turned = crystal->oriMat();
    dragAcross(QPoint(60, 100), QPoint(180, 100));
    expectMatricesNear(crystal->oriMat(), turned, 0.0);
}

TEST_P(MainGraphViewMeasuring, ShiftClicksMeasureTheDistanceThenEachAngleAlongTheChain)
{
    GraphViewLogWatch watch;
    makeChain();
    view()->setMeasurementMode(true);
    showAndDraw();

    clickAt(screenPointOf(x), true);
    EXPECT_EQ(view()->selectedObjectA().object.get(), static_cast<TQSelection *>(x.get()));
    EXPECT_EQ(circledAtoms(), (QList<std::shared_ptr<TQAtom>>{x}));

    // The second click: the distance X-Y, with arrows at both ends.
    clickAt(screenPointOf(y), true);
    EXPECT_EQ(view()->selectedObjectB().object.get(), static_cast<TQSelection *>(y.get()));
    EXPECT_EQ(circledAtoms(), (QList<std::shared_ptr<TQAtom>>{x, y}));
    ASSERT_EQ(items<TQOverlayViewBond>().size(), 1);
    const auto distance = items<TQOverlayViewBond>().front();
    EXPECT_EQ(distance->label(), QStringLiteral("3.000") + kAngstrom);
    EXPECT_EQ(distance->objectA(), x);
    EXPECT_EQ(distance->objectB(), y);
    EXPECT_TRUE(distance->showFromArrow());
    EXPECT_TRUE(distance->showToArrow());
    EXPECT_FALSE(distance->useDots());
    EXPECT_EQ(distance->ptB(), screenPointOf(y));
    // The line shows in the gap between the two balls.
    const QPointF gap = devicePoint((screenPointOf(x) + screenPointOf(y)) * 0.5);
    EXPECT_GT(whitenessNear(screenWhen([&](const QImage &image) { return whitenessNear(image, gap) > 150; }), gap), 150);

    // Each further click: the angle at the middle atom, then the pair moves on.
    struct Step {
        std::shared_ptr<TQAtom> clicked, a, b, c;
        QString label;
        QPointF arcDirection; // the bisector at the vertex, where no circle covers the arc
    };
    const Step steps[] = {
        {z, x, y, z, QStringLiteral("90.000") + kDegree, QPointF(-M_SQRT1_2, M_SQRT1_2)},
        {w, y, z, w, QStringLiteral("26.565") + kDegree, QPointF()},
    };
    for (const Step &step : steps) {
        clickAt(screenPointOf(step.clicked), true);
        const std::string name = step.label.toStdString();
        EXPECT_TRUE(items<TQOverlayViewBond>().isEmpty()) << name;
        EXPECT_EQ(circledAtoms(), (QList<std::shared_ptr<TQAtom>>{step.a, step.b, step.c})) << name;
        ASSERT_EQ(items<TQOverlayViewBondAngle>().size(), 1) << name;
        const auto angle = items<TQOverlayViewBondAngle>().front();
        EXPECT_EQ(angle->labelABC(), step.label);
        EXPECT_EQ(angle->objectA(), step.a) << name;
        EXPECT_EQ(angle->objectB(), step.b) << name;
        EXPECT_EQ(angle->objectC(), step.c) << name;
        EXPECT_EQ(angle->labelB(), step.b->labelForAtomOrSite()) << name;
        EXPECT_TRUE(angle->labelAB().isEmpty() && angle->labelBC().isEmpty()) << name;
        EXPECT_NEAR(angle->radiusB(), step.b->plotRadius() * kPointsPerAngstrom, 1e-9) << name;
        EXPECT_FALSE(angle->dotAB() || angle->dotBC()) << name;
        EXPECT_EQ(view()->selectedObjectA().object.get(), static_cast<TQSelection *>(step.b.get())) << name;
        EXPECT_EQ(view()->selectedObjectB().object.get(), static_cast<TQSelection *>(step.c.get())) << name;
        if (step.arcDirection.isNull())
            continue;
        // The arc, 32 points from the vertex.
        const QPointF arc = devicePoint(screenPointOf(step.b) + step.arcDirection * 32.0);
        EXPECT_GT(whitenessNear(screenWhen([&](const QImage &image) { return whitenessNear(image, arc) > 100; }), arc),
                  100)
            << name;
    }

    // Shift-clicks on the selected atoms change nothing.
    const QList<std::shared_ptr<TQOverlayViewObject>> shown = overlay()->objects();
    clickAt(screenPointOf(z), true);
    clickAt(screenPointOf(w), true);
    EXPECT_EQ(overlay()->objects(), shown);
    EXPECT_EQ(view()->selectedObjectA().object.get(), static_cast<TQSelection *>(z.get()));
    EXPECT_EQ(view()->selectedObjectB().object.get(), static_cast<TQSelection *>(w.get()));
}

TEST_P(MainGraphViewMeasuring, APlainClickRestartsTheSelectionAndAClickOnEmptySpaceClearsIt)
{
    GraphViewLogWatch watch;
    makeChain();
    view()->setMeasurementMode(true);
    showAndDraw();
    clickAt(screenPointOf(x), true);
    clickAt(screenPointOf(y), true);
    ASSERT_EQ(items<TQOverlayViewBond>().size(), 1);

    clickAt(screenPointOf(z), false);
    EXPECT_EQ(view()->selectedObjectA().object.get(), static_cast<TQSelection *>(z.get()));
    EXPECT_EQ(view()->selectedObjectB().object, nullptr);
    EXPECT_EQ(circledAtoms(), (QList<std::shared_ptr<TQAtom>>{z}));
    EXPECT_TRUE(items<TQOverlayViewBond>().isEmpty());

    const QPointF insideZ = devicePoint(screenPointOf(z) + QPointF(-6.0, 0.0));
    screenWhen([&](const QImage &image) { return image.pixelColor(insideZ.toPoint()).red() < 120; });
    clickAt(QPointF(10.0, 10.0), false);
    EXPECT_EQ(view()->selectedObjectA().object, nullptr);
    EXPECT_EQ(view()->selectedObjectB().object, nullptr);
    EXPECT_TRUE(overlay()->objects().isEmpty());
    // The ball shows its own colour again.
    const QImage cleared = screenWhen(
        [&](const QImage &image) { return isNearColour(pixelAt(image, insideZ.x(), insideZ.y()), kGraphViewAtomColour, 6); });
    EXPECT_TRUE(isNearColour(pixelAt(cleared, insideZ.x(), insideZ.y()), kGraphViewAtomColour, 6));

    // A Shift-click on empty space clears as well.
    clickAt(screenPointOf(x), true);
    clickAt(QPointF(10.0, 10.0), true);
    EXPECT_EQ(view()->selectedObjectA().object, nullptr);
    EXPECT_TRUE(overlay()->objects().isEmpty());
}

TEST_P(MainGraphViewMeasuring, HoldingShiftWhileHoveringPreviewsTheNextMeasurement)
{
    GraphViewLogWatch watch;
    makeChain();
    view()->setMeasurementMode(true);
    showAndDraw();
    clickAt(screenPointOf(x), false);

    holdShift(true);
    hoverAt(screenPointOf(y));
    ASSERT_EQ(items<TQOverlayViewBond>().size(), 1);
    EXPECT_EQ(items<TQOverlayViewBond>().front()->label(), QStringLiteral("3.000") + kAngstrom);
    EXPECT_EQ(circledAtoms(), (QList<std::shared_ptr<TQAtom>>{x, y}));

    holdShift(false);
    hoverAt(screenPointOf(z));
    EXPECT_TRUE(items<TQOverlayViewBond>().isEmpty());
    EXPECT_EQ(circledAtoms(), (QList<std::shared_ptr<TQAtom>>{x, z}));

    // With a pair selected, Shift previews the angle to the atom under the pointer.
    clickAt(screenPointOf(y), true);
    holdShift(true);
    hoverAt(screenPointOf(z));
    ASSERT_EQ(items<TQOverlayViewBondAngle>().size(), 1);
    EXPECT_EQ(items<TQOverlayViewBondAngle>().front()->labelABC(), QStringLiteral("90.000") + kDegree);
    // Without Shift the pair's distance stays on show.
    holdShift(false);
    hoverAt(screenPointOf(w));
    EXPECT_TRUE(items<TQOverlayViewBondAngle>().isEmpty());
    ASSERT_EQ(items<TQOverlayViewBond>().size(), 1);
    EXPECT_EQ(items<TQOverlayViewBond>().front()->objectB(), y);
}

TEST_P(MainGraphViewMeasuring, TheMarksFollowThePictureWhenItTurnsAndZooms)
{
    GraphViewLogWatch watch;
    makeChain();
    view()->setMeasurementMode(true);
    showAndDraw();
    clickAt(screenPointOf(x), true);
    clickAt(screenPointOf(y), true);
    const QPointF before = screenPointOf(y);

    view()->rotateByXAmount_yAmount_zAmount(0.0, 0.0, 90.0);
    picture = frame.drawAndRead();
    const QPointF turned = screenPointOf(y);
    ASSERT_GT(std::hypot(turned.x() - before.x(), turned.y() - before.y()), 30.0) << "Y has moved on the screen";
    ASSERT_TRUE(isNearColour(pixelAt(picture, devicePoint(turned).x(), devicePoint(turned).y()), kGraphViewAtomColour, 6))
        << "the frame draws Y at its new place";
    const auto circleOf = [this](const std::shared_ptr<TQAtom> &atom) {
        for (const auto &item : items<TQOverlayViewAtom>()) {
            if (item->atomID() == atom)
                return item;
        }
        return std::shared_ptr<TQOverlayViewAtom>();
    };
    ASSERT_TRUE(circleOf(y));
    EXPECT_NEAR(circleOf(y)->pt().x(), turned.x(), 1e-9);
    EXPECT_NEAR(circleOf(y)->pt().y(), turned.y(), 1e-9);
    ASSERT_EQ(items<TQOverlayViewBond>().size(), 1);
    EXPECT_EQ(items<TQOverlayViewBond>().front()->ptB(), circleOf(y)->pt());
    const QPointF ring = devicePoint(turned + QPointF(circleOf(y)->radius(), 0.0));
    EXPECT_GT(whitenessNear(screenWhen([&](const QImage &image) { return whitenessNear(image, ring) > 100; }), ring), 100);

    // Doubling the scale doubles the circles and moves them out from the middle.
    const double radius = circleOf(y)->radius();
    view()->setScale(view()->scale() * 2.0);
    frame.drawAndRead();
    EXPECT_NEAR(circleOf(y)->radius(), 2.0 * radius, 1e-9);
    EXPECT_NEAR(circleOf(y)->pt().x(), screenPointOf(y).x(), 1e-9);
    EXPECT_NEAR(circleOf(y)->pt().y(), screenPointOf(y).y(), 1e-9);
    EXPECT_DOUBLE_EQ(view()->saveScale(), view()->scale());
}

TEST_P(MainGraphViewMeasuring, EachModelTypeCirclesAnAtomAndItsNeighboursItsOwnWay)
{
    GraphViewLogWatch watch;
    plotSpecs = flatPlotSpecs(kPointsPerAngstrom * view()->backingScaleFactor());
    crystal = emptyCrystal(plotSpecs);
    crystal->setBsSphereRadiusFrac(0.5);
    crystal->setMinBSSphereRadius(0.2);
    crystal->setBondRadiusFrac(0.25);
    // Two neighbours, one behind X and one before it, each sqrt(10) A away.
    x = atomAtViewOffset(*crystal, VectorRec(0.0, 0.0, 0.0), QStringLiteral("X1"));
    const auto behind = atomAtViewOffset(*crystal, VectorRec(3.0, 0.0, -1.0), QStringLiteral("B1"));
    const auto before = atomAtViewOffset(*crystal, VectorRec(-3.0, 0.0, 1.0), QStringLiteral("F1"));
    crystal->setAtoms(makeObjectArray<TQAtom>({x, behind, before}));
    crystal->setBonds(makeObjectArray<TQBond>({bondBetween(x, behind), bondBetween(x, before)}));
    showCrystal(crystal);
    ASSERT_TRUE(frame.showActive());

    struct Case {
        int modelType;
        bool neighbours;
    };
    const Case cases[] = {
        {kBallAndStickModel, true}, {kStickModel, true}, {kWireFrameModel, true}, {kSpaceFillingModel, false}};
    for (const Case &c : cases) {
        crystal->setModelType(c.modelType);
        frame.drawAndRead();
        overlay()->clearHighlights();
        view()->selectObject_inStructure(x, crystal);
        const std::string name = "model type " + std::to_string(c.modelType);

        double expected = x->plotRadius() * kPointsPerAngstrom;
        if (c.modelType == kStickModel)
            expected = kPointsPerAngstrom * crystal->bondRadius() + 1.0;
        else if (c.modelType == kWireFrameModel)
            expected = 2.0;
        ASSERT_EQ(items<TQOverlayViewAtom>().size(), 1) << name;
        EXPECT_NEAR(items<TQOverlayViewAtom>().front()->radius(), expected, 1e-9) << name;
        EXPECT_GT(expected, 0.0) << name;

        const auto lines = items<TQOverlayViewSecondaryBond>();
        if (!c.neighbours) {
            EXPECT_TRUE(lines.isEmpty()) << name;
            continue;
        }
        ASSERT_EQ(lines.size(), 2) << name;
        for (const auto &line : lines) {
            EXPECT_EQ(line->label(), QStringLiteral("3.162") + kAngstrom) << name;
            EXPECT_EQ(line->objectA(), x) << name;
            EXPECT_FALSE(line->showFromArrow()) << name;
            EXPECT_TRUE(line->showToArrow()) << name;
            // Dotted towards the neighbour behind the atom only.
            EXPECT_EQ(line->useDots(), line->objectB() == behind) << name;
            EXPECT_EQ(line->ptB(), screenPointOf(line->objectB())) << name;
        }
    }
}

TEST_P(MainGraphViewMeasuring, AClickedBondShowsItsLengthAndGivesNoMeasurement)
{
    GraphViewLogWatch watch;
    makeChain(kBallAndStickModel);
    crystal->setBsSphereRadiusFrac(0.5);
    crystal->setMinBSSphereRadius(0.2);
    crystal->setBondRadiusFrac(0.25);
    const auto bond = bondBetween(x, y);
    crystal->setBonds(makeObjectArray<TQBond>({bond}));
    view()->setMeasurementMode(true);
    showAndDraw();

    clickAt((screenPointOf(x) + screenPointOf(y)) * 0.5, false);
    EXPECT_EQ(view()->selectedObjectA().object.get(), static_cast<TQSelection *>(bond.get()));
    EXPECT_EQ(TQMainGraphView::atomForSelectedObject(bond), nullptr);
    ASSERT_EQ(items<TQOverlayViewBond>().size(), 1);
    const auto line = items<TQOverlayViewBond>().front();
    EXPECT_EQ(line->label(), QStringLiteral("3.000") + kAngstrom);
    EXPECT_TRUE(line->showFromArrow() && line->showToArrow());
    EXPECT_EQ(line->objectA(), x);
    EXPECT_EQ(line->objectB(), y);

    // A measurement from a bond draws nothing and leaves the overlay as it was.
    const QList<std::shared_ptr<TQOverlayViewObject>> shown = overlay()->objects();
    clickAt(screenPointOf(z), true);
    EXPECT_EQ(view()->selectedObjectB().object.get(), static_cast<TQSelection *>(z.get()));
    EXPECT_EQ(overlay()->objects(), shown);
}

TEST_P(MainGraphViewMeasuring, APolyhedronIsOutlinedOnTheScreenAndStandsForItsHost)
{
    GraphViewLogWatch watch;
    makeChain();
    showAndDraw();
    const auto polyhedron =
        TQPolyhedron::createWithHostAtom_faces(x, std::make_shared<TQFaceList>(TQFaceList{{y, z, w}}));
    EXPECT_EQ(TQMainGraphView::atomForSelectedObject(polyhedron), x);

    view()->selectObject_inStructure(polyhedron, crystal);
    ASSERT_EQ(items<TQOverlayViewPolygon>().size(), 1);
    const auto outline = items<TQOverlayViewPolygon>().front();
    EXPECT_EQ(outline->atomID(), x);
    EXPECT_EQ(outline->label(), QStringLiteral("X1"));
    ASSERT_TRUE(outline->points());
    EXPECT_EQ(*outline->points(), (QList<QPointF>{screenPointOf(y), screenPointOf(z), screenPointOf(w)}));
    // The outline lasts until the next frame's update.
    frame.drawAndRead();
    EXPECT_TRUE(items<TQOverlayViewPolygon>().isEmpty());

    // A polyhedron whose host has gone stands for nothing.
    const auto orphan =
        TQPolyhedron::createWithHostAtom_faces(nullptr, std::make_shared<TQFaceList>(TQFaceList{{y, z, w}}));
    view()->selectObject_inStructure(orphan, crystal);
    EXPECT_TRUE(overlay()->objects().isEmpty());
    EXPECT_EQ(TQMainGraphView::atomForSelectedObject(orphan), nullptr);
}

TEST_P(MainGraphViewMeasuring, OfTwoStructuresOverlappingOnTheScreenTheAtomHigherAboveItsCentreIsPicked)
{
    GraphViewLogWatch watch;
    plotSpecs = flatPlotSpecs(kPointsPerAngstrom * view()->backingScaleFactor());
    ASSERT_TRUE(frame.showActive());
    // The second structure's centre lies 5 A behind the first's.
    struct Case {
        double heightInFirst, heightInSecond;
        bool firstListedFirst;
        bool firstWins;
    };
    const Case cases[] = {
        {1.0, 1.5, true, false},
        {1.0, 1.5, false, false},
        {2.0, 1.5, true, true},
        {2.0, 1.5, false, true},
    };
    for (const Case &c : cases) {
        auto first = emptyCrystal(plotSpecs);
        auto second = emptyCrystal(plotSpecs);
        second->setPlotCentre(vectorAdd(first->plotCentre(), VectorRec(0.0, 0.0, -5.0)));
        const auto a = atomAtViewOffset(*first, VectorRec(0.0, 0.0, c.heightInFirst), QStringLiteral("A1"));
        const auto b = atomAtViewOffset(*second, VectorRec(0.0, 0.0, c.heightInSecond), QStringLiteral("B1"));
        first->setAtoms(makeObjectArray<TQAtom>({a}));
        second->setAtoms(makeObjectArray<TQAtom>({b}));
        view()->setContents(c.firstListedFirst ? TQGraphView::Contents{first, second}
                                               : TQGraphView::Contents{second, first});
        view()->setPlotSpecs(plotSpecs);
        frame.drawAndRead();

        std::shared_ptr<TQStructure> structure;
        const auto picked = view()->atomAtPoint_inStructure(QPointF(kViewWidth * 0.5, kViewHeight * 0.5), structure);
        const auto expected = c.firstWins ? a : b;
        EXPECT_EQ(picked.get(), static_cast<TQSelection *>(expected.get()))
            << c.heightInFirst << " / " << c.heightInSecond << (c.firstListedFirst ? " first listed" : "");
        EXPECT_EQ(structure, c.firstWins ? std::static_pointer_cast<TQStructure>(first)
                                         : std::static_pointer_cast<TQStructure>(second));
    }

    // Nothing there: none, and the structure handed in is left alone.
    std::shared_ptr<TQStructure> untouched = crystal = emptyCrystal(plotSpecs);
    EXPECT_EQ(view()->objectAtPoint_inStructure(QPointF(5.0, 5.0), untouched), nullptr);
    EXPECT_EQ(untouched, crystal);
    view()->setContents({});
    frame.drawAndRead();
    EXPECT_EQ(view()->objectAtPoint_inStructure(QPointF(kViewWidth * 0.5, kViewHeight * 0.5), untouched), nullptr);
}

// The view picks from what its own frames drew; a structure taken out of the
// view takes that along with the next frame.
TEST_P(MainGraphViewMeasuring, AStructureTakenOutOfTheViewTakesWhatTheViewDrewOfItAlong)
{
    GraphViewLogWatch watch;
    plotSpecs = flatPlotSpecs(kPointsPerAngstrom * view()->backingScaleFactor());
    ASSERT_TRUE(frame.showActive());
    auto kept = emptyCrystal(plotSpecs);
    auto taken = emptyCrystal(plotSpecs);
    const auto keptAtom = atomAtViewOffset(*kept, VectorRec(-3.0, 0.0, 0.0), QStringLiteral("K1"));
    const auto takenAtom = atomAtViewOffset(*taken, VectorRec(3.0, 0.0, 0.0), QStringLiteral("T1"));
    kept->setAtoms(makeObjectArray<TQAtom>({keptAtom}));
    taken->setAtoms(makeObjectArray<TQAtom>({takenAtom}));
    view()->setContents({kept, taken});
    view()->setPlotSpecs(plotSpecs);
    EXPECT_EQ(view()->pickingListOf(*kept), nullptr) << "nothing drawn yet";
    frame.drawAndRead();
    ASSERT_NE(view()->pickingListOf(*kept), nullptr);
    ASSERT_NE(view()->pickingListOf(*taken), nullptr);
    const QPointF centre(kViewWidth * 0.5, kViewHeight * 0.5);
    const QPointF atTaken = centre + QPointF(3.0, 0.0) * kPointsPerAngstrom;
    std::shared_ptr<TQStructure> structure;
    EXPECT_EQ(view()->atomAtPoint_inStructure(atTaken, structure).get(), static_cast<TQSelection *>(takenAtom.get()));

    view()->setContents({kept});
    frame.drawAndRead();
    EXPECT_EQ(view()->pickingListOf(*taken), nullptr);
    ASSERT_NE(view()->pickingListOf(*kept), nullptr);
    EXPECT_EQ(view()->atomAtPoint_inStructure(atTaken, structure), nullptr);
    const QPointF atKept = centre + QPointF(-3.0, 0.0) * kPointsPerAngstrom;
    EXPECT_EQ(view()->atomAtPoint_inStructure(atKept, structure).get(), static_cast<TQSelection *>(keptAtom.get()));
    EXPECT_EQ(structure, kept);
}

TEST_P(MainGraphViewMeasuring, InPerspectiveTheCircleSitsOnTheAtomAsDrawn)
{
    GraphViewLogWatch watch;
    plotSpecs = flatPlotSpecs(kPointsPerAngstrom * view()->backingScaleFactor());
    plotSpecs->setUsePerspective(true);
    plotSpecs->setViewDistance(10.0);
    TQUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("AutoCalculateViewDistance"));
    crystal = emptyCrystal(plotSpecs);
    const auto near = atomAtViewOffset(*crystal, VectorRec(5.0, 3.0, 4.0), QStringLiteral("N1"));
    crystal->setAtoms(makeObjectArray<TQAtom>({near}));
    showCrystal(crystal);
    view()->setMeasurementMode(true);
    showAndDraw();

    const double distance = plotSpecs->viewDistance();
    const double factor = crystal->relativeScaleAtHeight_viewDistance(near->orthoCoordinates().z, distance);
    ASSERT_GT(factor, 1.1) << "the atom before the centre is drawn larger and further out";
    const QPointF centre(kViewWidth * 0.5, kViewHeight * 0.5);
    const QPointF expected = centre + QPointF(5.0, 3.0) * kPointsPerAngstrom * factor;
    ASSERT_TRUE(isNearColour(pixelAt(picture, devicePoint(expected).x(), devicePoint(expected).y()), kGraphViewAtomColour, 6))
        << "the frame draws the atom there";

    hoverAt(expected);
    ASSERT_EQ(items<TQOverlayViewAtom>().size(), 1);
    const auto circle = items<TQOverlayViewAtom>().front();
    EXPECT_EQ(circle->atomID(), near);
    EXPECT_NEAR(circle->pt().x(), expected.x(), 1e-6);
    EXPECT_NEAR(circle->pt().y(), expected.y(), 1e-6);
    EXPECT_NEAR(circle->radius(), near->plotRadius() * kPointsPerAngstrom * factor, 1e-6);
    EXPECT_NEAR(view()->screenScaleAtDepth(near->orthoCoordinates().z), kPointsPerAngstrom * factor, 1e-9);
}

TEST_P(MainGraphViewMeasuring, ResizingRescalesEveryStructureByTheSmallerSide)
{
    GraphViewLogWatch watch;
    MainGraphViewWindow large(800, 600);
    plotSpecs = flatPlotSpecs(40.0);
    auto first = emptyCrystal(plotSpecs);
    auto ownSettings = flatPlotSpecs(30.0);
    auto second = emptyCrystal(ownSettings);
    large.view->setContents({first, second});
    large.view->setPlotSpecs(plotSpecs);
    ASSERT_TRUE(large.show());
    EXPECT_EQ(large.view->saveGraphSize(), QSizeF(800.0, 600.0));

    struct Step {
        QSize size;
        double firstScale, secondScale;
    };
    const Step steps[] = {
        {QSize(1000, 600), 40.0, 30.0}, // the smaller side stays 600
        {QSize(400, 300), 20.0, 15.0},  // 600 to 300 halves every scale
        {QSize(500, 300), 20.0, 15.0},
        {QSize(600, 900), 40.0, 30.0},  // 300 to 600 doubles it back
    };
    for (const Step &step : steps) {
        large.view->setFixedSize(step.size);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(plotSpecs->scale(), step.firstScale) << step.size.width() << "x" << step.size.height();
        EXPECT_DOUBLE_EQ(ownSettings->scale(), step.secondScale) << step.size.width() << "x" << step.size.height();
        EXPECT_EQ(large.view->saveGraphSize(), QSizeF(step.size));
    }
}

TEST_P(MainGraphViewMeasuring, AScaleOfZeroIsFittedAndMissingSettingsFallBackToFifty)
{
    GraphViewLogWatch watch;
    ASSERT_TRUE(frame.showActive());
    const double pixels = view()->backingScaleFactor();
    EXPECT_DOUBLE_EQ(view()->screenScale(), 50.0 / pixels);
    EXPECT_EQ(watch.take(), QStringList{QStringLiteral("TQMainGraphView encountered a nil plotSpecs object!")});

    makeChain();
    frame.drawAndRead();
    plotSpecs->setScale(0.0);
    const double repaired = view()->screenScale();
    EXPECT_EQ(watch.take(), QStringList{QStringLiteral("scale was reset to zero!")});
    EXPECT_GT(repaired, 0.0);
    EXPECT_DOUBLE_EQ(repaired, plotSpecs->scale() / pixels);

    // Nothing to fit to: the default stands in, and points stay finite.
    view()->setContents({});
    plotSpecs->setScale(0.0);
    const QPointF ortho = view()->orthoCoordinatesForScreenPoint_inStructure(QPointF(3.0, 4.0), crystal.get());
    EXPECT_EQ(watch.take(), QStringList{QStringLiteral("scale was reset to zero!")});
    EXPECT_TRUE(std::isfinite(ortho.x()) && std::isfinite(ortho.y()));
    EXPECT_NEAR(ortho.x(), crystal->plotCentre().x + (3.0 - kViewWidth * 0.5) * pixels / 50.0, 1e-9);
}

TEST_P(MainGraphViewMeasuring, AFrameWithoutSettingsBeforeThemDoesNotBlowUpTheCircles)
{
    GraphViewLogWatch watch;
    ASSERT_TRUE(frame.showActive());
    frame.drawAndRead();
    EXPECT_EQ(view()->saveScale(), 0.0) << "drawn without scene settings";

    makeChain();
    overlay()->highlightAtom_atPoint_withRadius_label_color(x, QPointF(5.0, 5.0), 10.0, QStringLiteral("X1"),
                                                            QColor(Qt::white));
    frame.drawAndRead();
    ASSERT_EQ(items<TQOverlayViewAtom>().size(), 1);
    EXPECT_DOUBLE_EQ(items<TQOverlayViewAtom>().front()->radius(), 10.0);
    EXPECT_EQ(items<TQOverlayViewAtom>().front()->pt(), screenPointOf(x));
}

TEST_P(MainGraphViewMeasuring, ASelectionFromStructuresNoLongerShownIsNotMeasuredAgainst)
{
    GraphViewLogWatch watch;
    makeChain();
    view()->setMeasurementMode(true);
    showAndDraw();
    clickAt(screenPointOf(x), true);
    // Held here, so the old atoms live on: only their leaving the view counts.
    const auto oldCrystal = crystal;

    // Other contents, the measurements not cleared.
    crystal = emptyCrystal(plotSpecs);
    const auto other = atomAtViewOffset(*crystal, VectorRec(-4.0, 2.0, 0.0), QStringLiteral("O1"));
    crystal->setAtoms(makeObjectArray<TQAtom>({other}));
    showCrystal(crystal);
    frame.drawAndRead();
    EXPECT_TRUE(overlay()->objects().isEmpty()) << "the old marks leave with their atoms";

    clickAt(screenPointOf(other), true);
    EXPECT_EQ(view()->selectedObjectA().object.get(), static_cast<TQSelection *>(other.get()));
    EXPECT_EQ(view()->selectedObjectB().object, nullptr);
    EXPECT_TRUE(items<TQOverlayViewBond>().isEmpty());
    EXPECT_EQ(circledAtoms(), (QList<std::shared_ptr<TQAtom>>{other}));

    view()->clearMeasurements();
    EXPECT_TRUE(overlay()->objects().isEmpty());
    EXPECT_EQ(view()->selectedObjectA().object, nullptr);
    EXPECT_EQ(view()->mouseObject().object, nullptr);
}

// ---- Two pixels a point --------------------------------------------------------------------

// Run by the graph view's scaled runner, which starts this executable again
// with QT_SCALE_FACTOR=2 and every case whose name holds "GraphViewScaled.".
class MainGraphViewScaled : public MainGraphViewMeasuring
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("TQ_GRAPH_VIEW_SCALED_CHILD"))
            GTEST_SKIP() << "run in a process with QT_SCALE_FACTOR=2";
    }
};

INSTANTIATE_TEST_SUITE_P(BothPaths, MainGraphViewScaled, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return graphViewPathName(info.param); });

TEST_P(MainGraphViewScaled, AtScaleHundredTheScreenHasFiftyPointsPerAngstromAndTheCircleSitsOnTheAtom)
{
    GraphViewLogWatch watch;
    makeChain();
    plotSpecs->setScale(100.0);
    view()->setMeasurementMode(true);
    showAndDraw();
    ASSERT_DOUBLE_EQ(view()->backingScaleFactor(), 2.0);
    EXPECT_DOUBLE_EQ(view()->screenScale(), 50.0);

    // 20 points per Angstrom keep the chain inside the view.
    view()->setScale(40.0);
    picture = frame.drawAndRead();

    const QPointF atY = screenPointOf(y);
    EXPECT_DOUBLE_EQ(atY.x(), kViewWidth * 0.5 + 60.0) << "3 A at 20 points each";
    ASSERT_TRUE(isNearColour(pixelAt(picture, devicePoint(atY).x(), devicePoint(atY).y()), kGraphViewAtomColour, 6));
    hoverAt(atY);
    ASSERT_EQ(items<TQOverlayViewAtom>().size(), 1);
    EXPECT_EQ(items<TQOverlayViewAtom>().front()->pt(), atY);
    EXPECT_NEAR(items<TQOverlayViewAtom>().front()->radius(), y->plotRadius() * 20.0, 1e-9);
}

} // namespace main_graph_view_widget_test
