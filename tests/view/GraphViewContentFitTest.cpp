// What the graph view measures of its contents: the box of the visible
// structures about their plot centres, the length fitted to the view, the
// largest plot size, and the colour the highlight must stand out against.
#include "GraphViewTestSupport.h"

#include "display/TQGradient.h"
#include "structure/TQMolecule.h"
#include "view/GraphViewContentFit.h"

namespace graph_view_content_fit_test {

using namespace graph_view_test;

// A molecule showing atoms at the given viewing-frame positions.
std::shared_ptr<TQMolecule> moleculeAt(const std::vector<VectorRec> &positions, VectorRec plotCentre,
                                       double maxDim = 1.0)
{
    auto molecule = TQMolecule::create();
    molecule->setVisible(true);
    molecule->setPlotCentre(plotCentre);
    // The default of 1.0 serves the tests that look at atoms; the plot size test passes its own
    // sizes and leaves the positions empty.
    molecule->setMaxDim(maxDim);
    TQObjectArray<TQAtom> atoms;
    for (const VectorRec &position : positions) {
        auto atom = TQAtom::create();
        atom->setOrthoCoordinates(position);
        atom->setVisible(true);
        atoms.push_back(atom);
    }
    molecule->setAtoms(makeObjectArray<TQAtom>(std::move(atoms)));
    return molecule;
}

void expectRange(const RangeRec &range, double min, double max)
{
    // Both ends are checked with EXPECT, so a wrong minimum does not keep a wrong maximum from
    // being reported.
    EXPECT_DOUBLE_EQ(range.min, min);
    EXPECT_DOUBLE_EQ(range.max, max);
}

TEST(GraphViewContentFit, TheBoxJoinsTheVisibleStructuresAboutTheirOwnCentres)
{
    // Positions are taken relative to each structure's own plot centre before the boxes are
    // joined. In x, the first gives 1 - 2 = -1 to 3 - 2 = 1 and the second 10 - 10 = 0 to 14 - 10
    // = 4, so the joined range is -1 to 4.
    const auto first = moleculeAt({VectorRec(1, 2, 3), VectorRec(3, 6, 5)}, VectorRec(2, 4, 4));
    const auto second = moleculeAt({VectorRec(10, 10, 10), VectorRec(14, 10, 10)}, VectorRec(10, 10, 10));
    // If this one were counted, x would reach down to -100 and y and z up to 100, so a missed
    // visibility check fails all three ranges.
    const auto hidden = moleculeAt({VectorRec(-100, 100, 100)}, VectorRec(0, 0, 0));
    hidden->setVisible(false);

    RangeRec x, y, z;
    // The null entry must be passed over like the hidden structure.
    ASSERT_TRUE(graphViewContentRanges({first, nullptr, hidden, second}, x, y, z));
    expectRange(x, -1.0, 4.0);
    expectRange(y, -2.0, 2.0);
    expectRange(z, -1.0, 1.0);
    EXPECT_DOUBLE_EQ(graphViewContentFitLength(x, y, z), std::sqrt(25.0 + 16.0 + 4.0));
}

TEST(GraphViewContentFit, AVisibleStructureShowingNothingCountsButGivesNoLengthToFit)
{
    const auto empty = moleculeAt({}, VectorRec(5, 5, 5));
    RangeRec x, y, z;
    // The return value says whether a visible structure was found, not whether there is anything
    // to measure. With no atoms the ranges come back inverted, minimum above maximum, and callers
    // must expect that even after true.
    EXPECT_TRUE(graphViewContentRanges({empty}, x, y, z));
    EXPECT_GT(x.min, x.max);
    EXPECT_EQ(graphViewContentFitLength(x, y, z), 0.0);

    empty->setVisible(false);
    // With the same structure hidden, the result is the same as for an empty list.
    EXPECT_FALSE(graphViewContentRanges({empty}, x, y, z));
    EXPECT_FALSE(graphViewContentRanges({}, x, y, z));
}

TEST(GraphViewContentFit, TheFitLengthIsTheDiagonalOfANonEmptyBox)
{
    struct Case {
        RangeRec x, y, z;
        double length;
    };
    // The first row is a whole-number diagonal: 9 + 16 + 144 = 169, whose root is 13. An inverted
    // range in one direction makes the whole length 0, even though the other two have extent.
    const Case cases[] = {
        {{0, 3}, {0, 4}, {0, 12}, 13.0},
        {{-1, 1}, {-1, 1}, {0, 0}, std::sqrt(8.0)}, // flat
        {{2, 2}, {2, 2}, {2, 2}, 0.0},              // a single point
        {{0, 1}, {1, 0}, {0, 1}, 0.0},              // one range empty
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(graphViewContentFitLength(c.x, c.y, c.z), c.length)
            << c.x.min << ".." << c.x.max << ", " << c.y.min << ".." << c.y.max;
}

// The fit holds the atoms whole: a water molecule's hydrogens lie 0.76 Å to
// each side of its plot centre, so the diagonal of their centres (1.52 Å)
// cuts them; their radius of 0.31 Å about that centre needs 2.14 Å.
TEST(GraphViewContentFit, TheFitLengthHoldsEveryAtomWithItsRadius)
{
    const auto water = moleculeAt({VectorRec(-0.76, 0, 0), VectorRec(0, 0.3, 0), VectorRec(0.76, 0, 0)},
                                  VectorRec(0, 0.15, 0));
    const std::vector<double> radii = {0.31, 0.66, 0.31};
    for (std::size_t index = 0; index < radii.size(); ++index)
        (*water->atoms())[index]->setRadius(radii[index]);
    // The reach is the distance from the plot centre to an atom's far edge, doubled to span the
    // view. The hydrogens lie 0.15 below the centre as well, so this is about 0.775 + 0.31 =
    // 1.085, or 2.17 across. The middle atom reaches just 0.15 + 0.66 = 0.81.
    const double reach = std::hypot(0.76, 0.15) + 0.31;
    EXPECT_NEAR(graphViewContentReachLength({water}), 2.0 * reach, 1e-12);
    // The box diagonal here is about 1.55, shorter than the reach of 2.17, so the reach decides.
    EXPECT_NEAR(graphViewFitLengthForContents({water}), 2.0 * reach, 1e-12);

    // Six atoms on the axes: the diagonal of their box reaches further than
    // they do, and is fitted as before.
    const auto octahedron = moleculeAt({VectorRec(-5, 0, 0), VectorRec(5, 0, 0), VectorRec(0, -5, 0),
                                        VectorRec(0, 5, 0), VectorRec(0, 0, -5), VectorRec(0, 0, 5)},
                                       VectorRec(0, 0, 0));
    for (const std::shared_ptr<TQAtom> &atom : *octahedron->atoms())
        atom->setRadius(0.5);
    // Each atom ends at 5 + 0.5 = 5.5 from the centre, giving 11. The box is 10 on each side, so
    // its diagonal of about 17.3 is the longer of the two and becomes the fit length.
    EXPECT_NEAR(graphViewContentReachLength({octahedron}), 11.0, 1e-12);
    EXPECT_NEAR(graphViewFitLengthForContents({octahedron}), std::sqrt(300.0), 1e-12);
    // Hidden atoms and hidden structures reach nowhere.
    (*water->atoms())[0]->setVisible(false);
    (*water->atoms())[2]->setVisible(false);
    // With both hydrogens hidden, the remaining atom sets the reach: twice 0.81, or 1.62.
    EXPECT_NEAR(graphViewContentReachLength({water}), 2.0 * (0.15 + 0.66), 1e-12);
    water->setVisible(false);
    EXPECT_EQ(graphViewFitLengthForContents({water}), 0.0);
}

TEST(GraphViewContentFit, TheLargestPlotSizeIsTakenOverVisibleStructuresOnly)
{
    const auto small = moleculeAt({}, VectorRec(0, 0, 0), 12.0);
    const auto large = moleculeAt({}, VectorRec(0, 0, 0), 30.0);
    const auto hidden = moleculeAt({}, VectorRec(0, 0, 0), 99.0);
    hidden->setVisible(false);
    // The hidden 99 and the null entry are passed over, leaving 30. With nothing visible the
    // result is 0.
    EXPECT_EQ(graphViewLargestVisibleMaxDim({small, hidden, nullptr, large}), 30.0);
    EXPECT_EQ(graphViewLargestVisibleMaxDim({hidden}), 0.0);
}

TEST(GraphViewContentFit, TheHighlightBackgroundIsThePictureThenTheGradientThenTheColour)
{
    const QColor background = QColor::fromRgbF(0.1f, 0.2f, 0.3f);
    const QColor picture = QColor::fromRgbF(0.9f, 0.8f, 0.7f);
    const auto gradient =
        TQGradient::createWithStartColor_stopColor_scale_angle_style(ColorRec(1, 1, 1, 1), ColorRec(0, 0, 0, 1), 1, 0, 1);
    struct Case {
        const char *name;
        bool hasPicture;
        std::optional<QColor> pictureColour;
        bool useGradient;
        std::shared_ptr<TQGradient> gradient;
        QColor expected;
    };
    // A held picture rules out the gradient even when it yields no colour: the second row falls
    // back to the plain background. The gradient counts when it is both switched on and present.
    const Case cases[] = {
        {"picture", true, picture, true, gradient, picture},
        {"picture that gave no colour", true, std::nullopt, true, gradient, background},
        {"gradient", false, std::nullopt, true, gradient, gradient->averageColor()},
        {"gradient asked for, none held", false, std::nullopt, true, nullptr, background},
        {"gradient held, not used", false, std::nullopt, false, gradient, background},
    };
    for (const Case &c : cases) {
        auto plotSpecs = TQPlotSpecs::create();
        plotSpecs->setBackColorRec(ColorRec(background.redF(), background.greenF(), background.blueF(), 1.0));
        // The bytes only mark that a picture is held; its colour is handed to the function
        // separately.
        plotSpecs->setBackPictureData(c.hasPicture ? std::optional<QByteArray>(QByteArray("not decoded here"))
                                                   : std::nullopt);
        plotSpecs->setUseBackGradient(c.useGradient);
        plotSpecs->setBackGradient(c.gradient);
        // Comparing through rgb() works on eight-bit channels, so the trip of the background
        // through float and double cannot fail the test by rounding.
        EXPECT_EQ(graphViewHiliteBackgroundColor(*plotSpecs, c.pictureColour).rgb(), c.expected.rgb()) << c.name;
    }
}

// The widget fits through the same arithmetic.
class GraphViewContentFitWidget : public ::testing::TestWithParam<int>
{
protected:
    GraphViewContentFitWidget()
        : environment(GetParam())
        , frame(200, 150)
    {
    }

    // Members are built in declaration order and destroyed in reverse, so the environment exists
    // before the window and outlives it. Keep this order.
    GraphViewGLEnvironment environment;
    GraphViewWindow<> frame;
};

// Each widget test runs once per profile, and the name generator puts the path into the test name.
INSTANTIATE_TEST_SUITE_P(BothPaths, GraphViewContentFitWidget,
                         ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return graphViewPathName(info.param); });

TEST_P(GraphViewContentFitWidget, FittingAVisibleStructureThatShowsNoAtomKeepsTheScale)
{
    ASSERT_TRUE(environment.isReady());
    GraphViewLogWatch watch;
    const auto plotSpecs = flatPlotSpecs(40.0);
    const auto crystal = cubicCrystalWithAtoms(plotSpecs, {VectorRec(0.5, 0.5, 0.5)});
    (*crystal->atoms())[0]->setVisible(false);
    frame.view->setContents({crystal});
    frame.view->setPlotSpecs(plotSpecs);
    ASSERT_TRUE(frame.show());
    frame.drawAndRead();
    // The crystal is visible but its single atom is hidden, so there is no length to fit. The
    // scale must stay at 40, both in the returned value and in the plot specs, instead of becoming
    // 0 or infinite.
    EXPECT_EQ(frame.view->resetScaleToFitContent(), 40.0);
    EXPECT_EQ(plotSpecs->scale(), 40.0);
}

} // namespace graph_view_content_fit_test
