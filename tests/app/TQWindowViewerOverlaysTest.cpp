// What the viewer of the main window shows over and in its 3-D view, reached
// as a user reaches it: the scale bar after every kind of zoom, the placement
// menus of the scale bar and the legend, and the slices and legend rows of a
// document drawn as pie charts.
#include "MainWindowTestSupport.h"

#include "app/TQViewerLegendBridge.h"
#include "app/TQViewerScaleBarBridge.h"
#include "foundation/TQModifierKeys.h"
#include "model/TQSite.h"
#include "view/TQAtomRow.h"
#include "view/TQLegendView.h"
#include "view/TQScaleBar.h"
#include "view/TQScaleBarView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QToolButton>
#include <QWheelEvent>
#include <QWidgetAction>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>

namespace main_window_test {

namespace {

class ViewerOverlaysTest : public MainWindowTest
{
protected:
    ~ViewerOverlaysTest() override { TQModifierKeys::setOverride(std::nullopt); }

    // The program on a drawing path, with orthographic views, showing the
    // bundled document of that title.
    std::shared_ptr<TQWindowController> openDocument(ProgramRun &run, const QString &title, bool use410 = false)
    {
        chooseDrawingPath(use410);
        storeBeforeStart(QStringLiteral("UsePerspective"), false);
        const std::shared_ptr<TQWindowController> window = startActiveWindow(run);
        if (!window)
            return nullptr;
        const TQLibraryObjectRef document = libraryObjectTitled(*window, title, false);
        if (!document || !openInViewer(*window, document))
            return nullptr;
        return window;
    }
};

class ViewerOverlaysOnPathTest : public ViewerOverlaysTest, public ::testing::WithParamInterface<bool>
{
};

INSTANTIATE_TEST_SUITE_P(BothPaths, ViewerOverlaysOnPathTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Path410" : "Path320"; });

// ---- Scale bar ------------------------------------------------------------------------------

// The length of the bar as the view shows it, in points: the longest run of
// the bar's colour across the row through its middle, counting the pixels
// its outline darkens at its ends.
double drawnScaleBarLength(QWidget &view, TQScaleBarView &bar)
{
    const QImage picture = view.grab().toImage();
    const double ratio = picture.devicePixelRatio();
    // The bar lies 10 points above the bottom edge of its view, the caption above it.
    const QPoint left = bar.mapTo(&view, QPoint(0, int(bar.height() - 10.0 - bar.scaleBar()->thickness() / 2.0)));
    const int row = int(left.y() * ratio);
    int longest = 0;
    int run = 0;
    for (int x = int(left.x() * ratio); x < int((left.x() + bar.width()) * ratio) && x < picture.width(); ++x) {
        run = picture.pixelColor(x, row).lightness() > 100 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest / ratio;
}

// The length the caption names, in Angstrom ("2.5 Å").
double captionLength(const TQScaleBarView &bar)
{
    return bar.caption().section(QLatin1Char(' '), 0, 0).toDouble();
}

// How far the bar is from the length its caption names at the view's scale.
double scaleBarError(TQScaleBarView &bar, TQGraphView &view)
{
    const double pointsPerAngstrom = view.scale() / view.devicePixelRatioF();
    return std::abs(drawnScaleBarLength(view, bar) - captionLength(bar) * pointsPerAngstrom);
}

} // namespace

TEST_P(ViewerOverlaysOnPathTest, TheScaleBarNamesTheLengthItShowsAfterEveryKindOfZoom)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = openDocument(run, QStringLiteral("Gold"), GetParam());
    ASSERT_TRUE(window);
    TQMainGraphView *view = window->graphView();
    TQScaleBarView *bar = window->scaleBarBridge()->scaleBarView();
    ASSERT_TRUE(bar);
    if (!window->viewerController()->isScaleBarVisible())
        window->viewerController()->toggleScaleBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && bar->scaleBarLength() > 0.0; }, kMainWindowTimeoutMs));
    EXPECT_LE(scaleBarError(*bar, *view), 1.0) << "as opened";

    QAction *zoomItem = window->toolbarItemWithIdentifier(QStringLiteral("PKZoomToolbarItem"));
    ASSERT_TRUE(zoomItem);
    QWidget *zoomControl = qobject_cast<QWidgetAction *>(zoomItem)->defaultWidget();
    auto *zoomOutButton = zoomControl->findChild<QToolButton *>(QStringLiteral("segment0"));
    auto *zoomInButton = zoomControl->findChild<QToolButton *>(QStringLiteral("segment1"));
    ASSERT_TRUE(zoomOutButton && zoomInButton);
    const QPointF middle(view->width() / 2.0, view->height() / 2.0);

    struct Zoom {
        const char *name;
        std::function<void()> zoom;
    };
    const Zoom zooms[] = {
        {"toolbar", [&] { for (int i = 0; i < 6; ++i) QTest::mouseClick(zoomInButton, Qt::LeftButton); }},
        {"keyboard",
         [&] {
             zoomOutButton->setFocus(Qt::TabFocusReason);
             for (int i = 0; i < 12; ++i)
                 QTest::keyClick(zoomOutButton, Qt::Key_Space);
         }},
        {"Ctrl+wheel",
         [&] {
             TQModifierKeys::setOverride(Qt::ControlModifier);
             for (int notch = 0; notch < 4; ++notch) {
                 QWheelEvent wheel(middle, view->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                                   Qt::ControlModifier, Qt::NoScrollPhase, false);
                 QCoreApplication::sendEvent(view, &wheel);
             }
             TQModifierKeys::setOverride(std::nullopt);
         }},
        {"pinch",
         [&] {
             QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, middle,
                                       middle, view->mapToGlobal(middle), -0.2, QPointF());
             QCoreApplication::sendEvent(view, &pinch);
         }},
    };
    for (const Zoom &zoom : zooms) {
        const double before = view->scale();
        zoom.zoom();
        EXPECT_GT(std::abs(view->scale() / before - 1.0), 0.04) << zoom.name << " zooms";
        // A pinch is announced by the draw after it; the others at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return scaleBarError(*bar, *view) <= 1.0; }, 3000))
            << zoom.name << ": a bar of " << drawnScaleBarLength(*view, *bar) << " points captioned " << bar->caption().toStdString()
            << " at " << view->scale() / view->devicePixelRatioF() << " points per Angstrom";
    }
}

// Frames sharing one zoom take the one their largest fits when the animation
// starts: the bar follows that zoom too, and keeps it frame after frame.
TEST_F(ViewerOverlaysTest, TheScaleBarFollowsTheZoomTheFramesOfAnAnimationShare)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = openDocument(run, QStringLiteral("Group 14 Elements"));
    ASSERT_TRUE(window);
    TQMainGraphView *view = window->graphView();
    TQScaleBarView *bar = window->scaleBarBridge()->scaleBarView();
    if (!window->viewerController()->isScaleBarVisible())
        window->viewerController()->toggleScaleBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isAnimating() && bar->isVisible(); }, kMainWindowTimeoutMs));
    std::set<std::int64_t> seen;
    (void)QTest::qWaitFor(
        [&] {
            const std::int64_t shown = view->indexOfFirstVisibleStructure();
            if (shown >= 0 && seen.insert(shown).second) {
                EXPECT_LE(scaleBarError(*bar, *view), 1.0)
                    << "frame " << shown << ", captioned " << bar->caption().toStdString();
            }
            return seen.size() == view->contents().size();
        },
        kMainWindowTimeoutMs);
    EXPECT_EQ(seen.size(), view->contents().size());
}

// ---- Placement menus ------------------------------------------------------------------

namespace {

// The context menu a right click on the view pops up, and the texts of its
// ticked items.
QStringList tickedItemsOfContextMenu(QWidget *widget)
{
    const QPoint at(widget->width() / 2, widget->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &click);
    QStringList ticked;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return {QStringLiteral("no menu")};
    for (const QAction *item : menu->actions()) {
        if (item->isCheckable() && item->isChecked())
            ticked << item->text();
    }
    menu->close();
    return ticked;
}

// Chooses the menu item of that text from the view's context menu, as a click does.
bool chooseFromContextMenu(QWidget *widget, const QString &text)
{
    const QPoint at(widget->width() / 2, widget->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &click);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    for (QAction *item : menu->actions()) {
        if (item->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
            return true;
        }
    }
    menu->close();
    return false;
}

} // namespace

TEST_F(ViewerOverlaysTest, ThePlacementMenusOfTheScaleBarAndTheLegendTickWhereTheyAre)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = openDocument(run, QStringLiteral("Gold"));
    ASSERT_TRUE(window);
    if (!window->viewerController()->isScaleBarVisible())
        window->viewerController()->toggleScaleBar();
    if (!window->viewerController()->isLegendVisible())
        window->viewerController()->toggleLegend();
    TQScaleBarView *bar = window->scaleBarBridge()->scaleBarView();
    TQLegendView *legend = window->legendBridge()->legendView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && legend->isVisible(); }, kMainWindowTimeoutMs));

    // The scale bar starts bottom right, the legend top right.
    EXPECT_EQ(tickedItemsOfContextMenu(bar), QStringList{QStringLiteral("Bottom Right")});
    EXPECT_EQ(tickedItemsOfContextMenu(legend), QStringList{QStringLiteral("Top Right")});

    ASSERT_TRUE(chooseFromContextMenu(bar, QStringLiteral("Top Left")));
    ASSERT_TRUE(chooseFromContextMenu(legend, QStringLiteral("Bottom")));
    EXPECT_EQ(bar->scaleBar()->dockChoice(), 1);
    EXPECT_EQ(legend->dockChoice(), 7);
    EXPECT_EQ(tickedItemsOfContextMenu(bar), QStringList{QStringLiteral("Top Left")});
    EXPECT_EQ(tickedItemsOfContextMenu(legend), QStringList{QStringLiteral("Bottom")});
}

// ---- Pie charts ---------------------------------------------------------------------------

namespace {

struct SliceSample {
    QColor silicon;
    QColor aluminium;
};

// How much less blue than green a colour has, for its red: silicon's colour
// (240, 200, 160) has a good deal, aluminium's (191, 166, 166) none. Light
// scales the three alike and a highlight adds to them alike.
double blueShortfall(const QColor &colour)
{
    return double(colour.green() - colour.blue()) / std::max(1, colour.red());
}

// A colour of a pie-chart atom's body, whose red leads: neither the oxygen
// atoms' and bonds' pure red nor the potassium ones' violet.
bool isPieBody(const QColor &colour)
{
    return colour.red() > 100 && colour.red() >= colour.green() && colour.red() >= colour.blue() &&
           colour.green() >= colour.blue() - 8 && colour.green() > colour.red() / 2;
}

// The most coloured pixel of the atom's body in the slice between two
// fractions of a turn (clockwise from the top), away from its edges and
// from the sphere's rim; the white of a highlight tells no element. None
// when nearer atoms or bonds hide most of the slice.
QColor mostColouredInSlice(const QImage &frame, QPointF centre, double radius, double from, double to)
{
    QColor best;
    int bestChroma = 20;
    int body = 0;
    for (double radial : {0.5, 0.65, 0.8}) {
        for (int step = 1; step < 6; ++step) {
            const double angle = (from + (to - from) * step / 6.0) * 2.0 * std::numbers::pi;
            const QPoint at(int(centre.x() + radial * radius * std::sin(angle)),
                            int(centre.y() - radial * radius * std::cos(angle)));
            const QColor colour = frame.rect().contains(at) ? frame.pixelColor(at) : QColor();
            if (!colour.isValid() || !isPieBody(colour))
                continue;
            ++body;
            const int chroma = colour.red() - std::min(colour.green(), colour.blue());
            if (chroma > bestChroma) {
                bestChroma = chroma;
                best = colour;
            }
        }
    }
    return body >= 10 ? best : QColor();
}

// The slices of every shown tetrahedral atom that no nearer atom or bond
// hides. The slices run clockwise from the top, silicon's share first.
std::vector<SliceSample> tetrahedralSliceSamples(const TQMainGraphView &view, const TQStructure &structure,
                                                 const QImage &frame)
{
    std::vector<SliceSample> samples;
    const double dpr = view.devicePixelRatioF();
    const QPointF viewCentre(view.width() * dpr / 2.0, view.height() * dpr / 2.0);
    for (const auto &atom : *structure.atoms()) {
        const std::shared_ptr<TQSite> site = atom->site();
        if (!atom->visible() || !site || !site->label().contains(QLatin1Char('/')))
            continue;
        const double radius =
            std::max(atom->radius() * structure.bsSphereRadiusFrac(), structure.minBSSphereRadius()) * view.scale();
        const double silicon = site->occupants()->front()->occupancy();
        const VectorRec relative = structure.relativeCoordinatesForAtom(atom.get());
        const QPointF centre(viewCentre.x() + relative.x * view.scale(), viewCentre.y() - relative.y * view.scale());
        const SliceSample sample{mostColouredInSlice(frame, centre, radius, 0.0, silicon),
                                 mostColouredInSlice(frame, centre, radius, silicon, 1.0)};
        if (sample.silicon.isValid() && sample.aluminium.isValid())
            samples.push_back(sample);
    }
    return samples;
}

} // namespace

TEST_P(ViewerOverlaysOnPathTest, TetrahedralSitesShowSiliconAndAluminiumSlicesAndTheLegendListsBoth)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window =
        openDocument(run, QStringLiteral("Orthoclase Site Occupancies"), GetParam());
    ASSERT_TRUE(window);
    TQMainGraphView *view = window->graphView();
    const std::shared_ptr<TQStructure> structure = window->viewerController()->curStructure();
    ASSERT_TRUE(structure);

    // Closer, so the small tetrahedral atoms show their slices over more pixels.
    view->setScale(view->scale() * 2.5);
    const QImage frame = view->grabFramebuffer();
    int seen = 0;
    for (const SliceSample &sample : tetrahedralSliceSamples(*view, *structure, frame)) {
        ++seen;
        EXPECT_GT(blueShortfall(sample.silicon), 0.1) << sample.silicon.name().toStdString();
        EXPECT_LT(blueShortfall(sample.aluminium), 0.06) << sample.aluminium.name().toStdString();
    }
    EXPECT_GE(seen, 3) << "tetrahedral atoms seen whole enough";

    TQLegendView *legend = window->legendBridge()->legendView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !legend->legendRows().isEmpty(); }, kMainWindowTimeoutMs));
    QStringList labels;
    for (const std::shared_ptr<TQAtomRow> &row : legend->legendRows())
        labels << row->label();
    labels.sort();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Al"), QStringLiteral("K"), QStringLiteral("O"), QStringLiteral("Si")}));
}

} // namespace main_window_test
