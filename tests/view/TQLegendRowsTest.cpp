// The legend's rows built from structures: kinds of atom, elements and kinds
// of bond, with the counts that decide which rows give way.
#include "foundation/TQReflectivity.h"
#include "model/TQElementLookup.h"
#include "model/TQSite.h"
#include "model/TQSiteOccupant.h"
#include "tests/support/TQCrystalFixtures.h"
#include "tests/support/TQRecordingPreviewSource.h"
#include "tests/view/TQLegendTestSupport.h"
#include "view/TQLegendRowChoice.h"
#include "view/TQLegendView.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Builds small crystals and molecules in code, has a legend rebuild its rows from them, and
// compares the labels, counts, colours, descriptors and pictures that result. A test makes atoms
// and perhaps bonds, picks a model type, calls one of the rebuild methods and reads the rows back,
// mostly through labels() and counts(), whose entries line up by index. The legend has no parent
// view here, so what is tested is the choice of rows and not their layout. Pictures of bonds come
// from a recording engine, whose stored requests show what the legend asked for. Legend and engine
// live as long as one test, so later rebuilds in a test start from the state the earlier ones
// left.
class TQLegendRowsTest : public TQLegendTestEnvironment
{
protected:
    void SetUp() override
    {
        TQLegendTestEnvironment::SetUp();
        // The legend is a plain member made in code, so its nib hook is called by hand, after the
        // base environment is ready.
        legend.awakeFromNib();
    }

    QStringList labels() const
    {
        QStringList result;
        // Keeps the legend's own order, so a comparison with a list checks the order of the rows
        // as well as their names.
        for (const auto &row : legend.legendRows())
            result.append(row->label());
        return result;
    }

    std::vector<qint64> counts() const
    {
        std::vector<qint64> result;
        // A row without a count becomes -1, which no real count can be. Leaving it out instead
        // would shift the later counts away from their labels.
        for (const auto &row : legend.legendRows())
            result.push_back(legend.countForRow(row.get()).value_or(-1));
        return result;
    }

    // Rock salt with two shown atoms on each site, Na purple and Cl green,
    // and a Na-Cl bond from each Na atom to each Cl atom.
    std::shared_ptr<TQCrystal> rockSaltWithAtomsAndBonds()
    {
        auto crystal = makeRockSaltCrystal();
        std::vector<std::shared_ptr<TQAtom>> sodium, chlorine;
        // Two atoms a site give 2 Na and 2 Cl atoms, so a row's count tells sites (1) from atoms
        // (2).
        for (const std::shared_ptr<TQSite> &site : *crystal->sites()) {
            const bool isSodium = site->principalElementSymbol() == QStringLiteral("Na");
            site->setColor(isSodium ? ColorRec(0.6, 0.2, 0.9, 1) : kLegendGreen);
            for (int i = 0; i < 2; ++i) {
                auto atom = legendAtom(site->label(), site->color());
                // The link to the site is what lets the legend trace an atom back to the site its
                // row stands for.
                atom->setSite(site);
                (isSodium ? sodium : chlorine).push_back(atom);
            }
        }
        // Sodium goes in first, yet the tests expect the Cl row before the Na row, so the order of
        // the atoms does not settle the order of the rows.
        std::vector<std::shared_ptr<TQAtom>> atoms = sodium;
        atoms.insert(atoms.end(), chlorine.begin(), chlorine.end());
        crystal->setAtoms(makeObjectArray(atoms));
        std::vector<std::shared_ptr<TQBond>> bonds;
        // 2 x 2 atoms make four bonds of one kind. The Na end is grey and the Cl end red, so a
        // picture request shows which end gave which colour.
        for (const auto &na : sodium) {
            for (const auto &cl : chlorine)
                bonds.push_back(legendBond(na, cl, 1, ColorRec(0.5, 0.5, 0.5, 1), kLegendRed));
        }
        crystal->setBonds(makeObjectArray(bonds));
        // The diffuse 0.7 and focus 30 are looked for again in the engine's request, which shows
        // that the crystal's own bond material was passed on.
        crystal->setBondReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(0.1, 0.7, 0.4, 30));
        crystal->setModelType(1);
        return crystal;
    }

    TQLegendView legend;
    TQRecordingPreviewSource engine;
};

// Takes one crystal through three sources of rows in turn: its sites, its elements with the
// viewer's rows, and its bonds. Each rebuild replaces the rows of the one before.
TEST_F(TQLegendRowsTest, SmallCrystalGivesAtomKindsElementsAndBondKinds)
{
    const auto crystal = rockSaltWithAtomsAndBonds();
    // Set up before the first rebuild, so the single signal expected below covers that whole
    // rebuild, not one signal a row.
    QSignalSpy changes(&legend, &TQLegendView::legendRowsChanged);

    // Ball and stick: one row a site kind, named by its element, standing for
    // its site (a crystal lists the sites of its shown atoms).
    legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(crystal, {}, true, &engine);
    EXPECT_EQ(labels(), QStringList({"Cl", "Na"}));
    EXPECT_EQ(counts(), std::vector<qint64>({1, 1}));
    EXPECT_EQ(legend.legendRows()[0]->color(), QColor(Qt::green));
    // The descriptor is the very site object, compared by address, and not one of the atoms drawn
    // on it.
    EXPECT_EQ(legend.legendRows()[1]->descriptor().get(), crystal->sites()->at(0).get());
    EXPECT_EQ(changes.count(), 1);

    // Elements: from the viewer's rows of the same labels.
    const TQLegendView::Rows viewerRows = {rowFor("Na", Qt::magenta), rowFor("Cl", Qt::green)};
    // Only the Na row gets a picture, so the checks below show both that a picture is carried over
    // by label and that a row without one stays without.
    viewerRows[0]->setPreviewImage(QImage(4, 4, QImage::Format_ARGB32));
    legend.rebuildUsingElementsForStructure_atomRows(crystal, viewerRows);
    EXPECT_EQ(labels(), QStringList({"Cl", "Na"}));
    // Magenta is the viewer row's colour; the site's own purple would mean that the viewer's rows
    // had been passed over.
    EXPECT_EQ(legend.legendRows()[1]->color(), QColor(Qt::magenta));
    EXPECT_TRUE(legend.legendRows()[1]->previewImage().has_value());
    EXPECT_FALSE(legend.legendRows()[0]->previewImage().has_value());

    // Stick model: one kind of bond, its four bonds, pictured by the engine
    // in the bond's colours and the structure's bond material.
    crystal->setModelType(5);
    legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(crystal, viewerRows, true, &engine);
    EXPECT_EQ(labels(), QStringList({"Na - Cl"}));
    EXPECT_EQ(counts(), std::vector<qint64>({4}));
    // The ball and stick rebuild above was given the same engine, so a total of one request also
    // shows that atom rows ask it for nothing.
    ASSERT_EQ(engine.requests.size(), 1u);
    const TQPreviewRequestRecord &request = engine.requests.front();
    EXPECT_EQ(request.kind, TQPreviewRequestRecord::Kind::Bond);
    EXPECT_EQ(request.size, QSizeF(168, 48));
    // Full red is the colour of the Cl end, so the second colour of the request belongs to the
    // bond's second atom.
    EXPECT_DOUBLE_EQ(request.color2.red, 1.0);
    EXPECT_DOUBLE_EQ(request.reflectivity.diffuse, 0.7);
    EXPECT_EQ(request.reflectivity.focus, 30);
    // The picture (3 x 5) lies across the middle of a square of its width.
    const QImage square = legend.legendRows()[0]->previewImage().value();
    EXPECT_EQ(square.size(), QSize(3, 3));
    EXPECT_EQ(square.pixelColor(1, 1), engine.image.pixelColor(1, 2));
}

TEST_F(TQLegendRowsTest, AtomColouredBondStylesTakeTheAtomsColours)
{
    auto crystal = rockSaltWithAtomsAndBonds();
    // The bonds keep their own grey and red, which the style must set aside. The Na end then shows
    // blue 0.9 instead of 0.5, and the Cl end green 1.0 instead of 0.
    for (const auto &bond : *crystal->bonds())
        bond->setStyle(3);
    crystal->setModelType(4);
    legend.rebuildForBondsInStructure_withGraphicsEngine(crystal, &engine);
    // All four bonds still count as one kind once they take the atoms' colours, since both Na
    // atoms look alike and so do both Cl atoms.
    ASSERT_EQ(engine.requests.size(), 1u);
    EXPECT_NEAR(engine.requests[0].color1.blue, 0.9, 1e-4);
    EXPECT_NEAR(engine.requests[0].color2.green, 1.0, 1e-4);
}

TEST_F(TQLegendRowsTest, AtomsOfOneElementInSeveralColoursKeepTheirOwnLabels)
{
    const auto o1 = legendAtom("O1", kLegendRed);
    const auto o2 = legendAtom("O2", kLegendBlue);
    const auto o3 = legendAtom("O3", kLegendRed);
    const auto si = legendAtom("Si1", kLegendGreen);
    const auto molecule = moleculeWithAtoms({o1, o2, si, o3});
    legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(molecule, {}, false, &engine);
    // The third oxygen joins the first row, which then goes by the element.
    EXPECT_EQ(labels(), QStringList({"O", "O2", "Si"}));
    // In a molecule a row counts atoms: O1 and O3 make the 2. The crystal test counts sites
    // instead.
    EXPECT_EQ(counts(), std::vector<qint64>({2, 1, 1}));
    // The blue oxygen stands alone in its row, so the row keeps that atom as its descriptor and
    // its full label O2.
    EXPECT_EQ(legend.legendRows()[1]->descriptor(), o2);
}

TEST_F(TQLegendRowsTest, AtomsJoinARowOnlyWithin0Point1OfItsColour)
{
    struct Case {
        ColorRec other;
        bool joins;
    };
    // The limit holds for each of red, green and blue by itself. The first case is 0.09 off in all
    // three and still joins, though the sum is 0.27; the last is 0.11 off in blue alone and stays
    // out. The values keep 0.01 clear of the limit, so rounding in the colour conversion cannot
    // tip a case.
    const Case cases[] = {
        {ColorRec(0.59, 0.59, 0.59, 1), true},
        {ColorRec(0.41, 0.41, 0.41, 0.2), true}, // alpha plays no part
        {ColorRec(0.61, 0.5, 0.5, 1), false},
        {ColorRec(0.5, 0.5, 0.39, 1), false},
    };
    for (const Case &c : cases) {
        const auto first = legendAtom("C1", ColorRec(0.5, 0.5, 0.5, 1));
        const auto second = legendAtom("C2", c.other);
        const auto row = rowFor("C1", QColor::fromRgbF(0.5, 0.5, 0.5));
        // The rule is tried twice, directly against a row and then through a full rebuild, where
        // joining shows as one row instead of two.
        EXPECT_EQ(TQLegendView::canMatchAtomDescriptor_withLegendRow_forModelType(*second, *row, 1), c.joins);
        legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(moleculeWithAtoms({first, second}), {}, false,
                                                                        &engine);
        EXPECT_EQ(legend.numRows(), c.joins ? 1 : 2) << c.other.red << " " << c.other.blue;
    }
}

TEST_F(TQLegendRowsTest, AtomsWithoutABodyOrAnElementAreLeftOut)
{
    struct Case {
        int32_t modelType;
        int32_t sphere;
        int32_t poly;
        int32_t ellipsoid;
        bool asSphere;
        bool blank;
    };
    // The model type decides which style counts. Types 1 and 2 go by the sphere style, blank at 0;
    // type 3 by the poly style, blank at 1; type 6 by the ellipsoid style, blank at 0, unless the
    // ellipsoid is plotted as a sphere, when the sphere style counts again. Type 4 is not blank
    // even with all three styles at those values.
    const Case cases[] = {
        {1, 0, 15, 15, false, true}, {2, 0, 15, 15, false, true},  {1, 14, 1, 15, false, false},
        {3, 14, 1, 15, false, true}, {3, 0, 15, 15, false, false}, {6, 0, 15, 15, true, true},
        {6, 0, 15, 15, false, false}, {6, 14, 15, 0, false, true}, {4, 0, 1, 0, false, false},
    };
    for (const Case &c : cases) {
        const auto atom = legendAtom("C1", kLegendRed);
        atom->setSphereStyle(c.sphere);
        atom->setPolyStyle(c.poly);
        atom->setEllipsoidStyle(c.ellipsoid);
        atom->setPlotEllipsoidAsSphere(c.asSphere);
        EXPECT_EQ(TQLegendView::isStyleBlankForAtomDescriptor_modelType(*atom, c.modelType), c.blank)
            << c.modelType << " " << c.sphere;
    }
    // Visible but with a blank sphere style, so it is the style and not the visible flag that
    // keeps this atom out under model type 1.
    const auto hidden = legendAtom("C1", kLegendRed);
    hidden->setSphereStyle(0);
    // Made without label or occupants, so it has no element to name a row by. It is set visible so
    // that being hidden cannot be the reason it is left out.
    const auto nameless = TQAtom::create();
    nameless->setVisible(true);
    const auto shown = legendAtom("N1", kLegendBlue);
    legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(moleculeWithAtoms({hidden, nameless, shown}), {},
                                                                    false, &engine);
    EXPECT_EQ(labels(), QStringList({"N"}));
}

// A site shared by two elements, drawn as a pie of their shares, stands in
// the legend for each element in the colour of its slice; drawn without
// slices it stands for its principal element alone.
TEST_F(TQLegendRowsTest, APieChartAtomGivesARowForEachElementOfItsSlices)
{
    const QColor silicon = TQElementLookup::colorForElement(QStringLiteral("Si"));
    const QColor aluminium = TQElementLookup::colorForElement(QStringLiteral("Al"));
    // Two invalid colours would compare equal, and the colour checks below would then pass without
    // showing anything.
    ASSERT_TRUE(silicon.isValid() && aluminium.isValid());
    // Label and occupants are replaced together after the atom is made. Silicon has the larger
    // share, 0.64 against 0.36, and so is the principal element. The atom's own red differs from
    // silicon's colour, which keeps its one-coloured kind apart from Si2.
    const auto pieAtom = [](int32_t sphereStyle) {
        auto atom = legendAtom("T1", kLegendRed);
        atom->setLabel_occupants(QStringLiteral("T1Si/T1Al"),
                                 std::make_shared<TQOccupantList>(TQOccupantList{
                                     TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Si"), 0.64),
                                     TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Al"), 0.36)}));
        atom->setSphereStyle(sphereStyle);
        return atom;
    };
    struct Case {
        const char *what;
        int32_t modelType;
        int32_t sphereStyle;
        bool ellipsoidAsSphere;
        QStringList labels;
        std::vector<qint64> counts;
    };
    // A plain silicon atom of the element's colour shares the silicon slice's
    // row; a one-coloured kind of another colour keeps its own name.
    const QStringList slices{"Al", "O", "Si"};
    // Expected when the pie is not drawn as slices: the shared atom is one kind under its full
    // label, and Si2 has a row to itself.
    const QStringList kinds{"O", "T1Si/T1Al", "Si2"};
    // With slices the silicon row counts 2, one for the slice and one for the plain Si2 atom,
    // while Al and O count 1. The two type 6 cases differ only in the ellipsoid being plotted as a
    // sphere, so a pie style matters just when the sphere is what is drawn.
    const Case cases[] = {
        {"rendered pie, ball and stick", 1, 31, false, slices, {1, 1, 2}},
        {"filled pie, space filling", 2, 30, false, slices, {1, 1, 2}},
        {"pie drawn as a sphere of the ellipsoid model", 6, 31, true, slices, {1, 1, 2}},
        {"pie style under ellipsoids", 6, 31, false, kinds, {1, 1, 1}},
        {"one-coloured sphere", 1, 14, false, kinds, {1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<TQAtom>> atoms{legendAtom("O1", kLegendRed), pieAtom(c.sphereStyle),
                                                   legendAtom("Si2", colorRecFromColor(silicon))};
        for (const auto &atom : atoms) {
            atom->setPlotEllipsoidAsSphere(c.ellipsoidAsSphere);
            // The shared pointers are compared, so the atom skipped is the pie itself. The others
            // get a one-coloured style and cannot give slices of their own.
            if (atom != atoms[1])
                atom->setSphereStyle(14);
        }
        legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(moleculeWithAtoms(atoms, c.modelType), {},
                                                                        false, &engine);
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(counts(), c.counts);
        if (c.labels == slices) {
            EXPECT_EQ(legend.legendRows().at(0)->color(), aluminium);
            EXPECT_EQ(legend.legendRows().at(2)->color(), silicon);
        }
    }
}

TEST_F(TQLegendRowsTest, RowsTakeThePicturesOfTheViewersShownRows)
{
    const auto c1 = legendAtom("C1", kLegendRed);
    const auto c2 = legendAtom("C2", kLegendBlue);
    const auto molecule = moleculeWithAtoms({c1, c2});
    QImage red(2, 2, QImage::Format_ARGB32);
    // Both children carry this same picture, so whether a legend row has one depends on the
    // matching and not on what was there to copy.
    red.fill(Qt::red);
    auto group = rowFor("C", Qt::black);
    auto shownChild = rowFor("C1", Qt::red, c1);
    shownChild->setVisible(true);
    shownChild->setPreviewImage(red);
    // Left without setVisible(true), so its picture must not reach the legend while rows are
    // matched in groups.
    auto hiddenChild = rowFor("C2", Qt::blue, c2);
    hiddenChild->setPreviewImage(red);
    // With inGroups true the legend looks for pictures among the children of the rows it is given,
    // here C1 and C2 under C.
    group->setChildren(std::make_shared<TQAtomRow::Children>(TQAtomRow::Children{shownChild, hiddenChild}));

    legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(molecule, {group}, true, &engine);
    ASSERT_EQ(legend.numRows(), 2);
    EXPECT_TRUE(legend.legendRows()[0]->previewImage().has_value());
    EXPECT_FALSE(legend.legendRows()[1]->previewImage().has_value());
    // Not grouped: the rows given are the ones to match.
    legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(molecule, {hiddenChild}, false, &engine);
    EXPECT_FALSE(legend.legendRows()[0]->previewImage().has_value());
    // Given directly, the same row passes on its picture though it was not set visible, so that
    // flag counts among grouped children and not here.
    EXPECT_TRUE(legend.legendRows()[1]->previewImage().has_value());
}

TEST_F(TQLegendRowsTest, KeepsTheSixteenCommonestKindsOfBondInFirstSeenOrder)
{
    // Twenty kinds of C-O bond told apart by colour; kind k has 1 + k % 7
    // bonds.
    std::vector<std::shared_ptr<TQAtom>> atoms;
    std::vector<std::shared_ptr<TQBond>> bonds;
    std::vector<std::optional<std::int64_t>> expectedCounts;
    for (int kind = 0; kind < 20; ++kind) {
        // The integer division is meant: red runs through five steps of 0.25 and green moves up
        // 0.3 after every five kinds. Kind 7 gets red 0.5 and green 0.3, and no two kinds share a
        // colour.
        const ColorRec color((kind % 5) * 0.25, (kind / 5) * 0.3, 0.5, 1);
        const int count = 1 + kind % 7;
        expectedCounts.push_back(count);
        for (int i = 0; i < count; ++i) {
            // Each bond gets a fresh pair of atoms with the same labels and colours, so the kinds
            // differ in the colour of the bond alone.
            const auto c = legendAtom("C1", kLegendRed);
            const auto o = legendAtom("O1", kLegendBlue);
            atoms.insert(atoms.end(), {c, o});
            bonds.push_back(legendBond(c, o, 1, color, color));
        }
    }
    const auto molecule = moleculeWithAtoms(atoms, 5);
    molecule->setBonds(makeObjectArray(bonds));
    legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(molecule, {}, false, &engine);
    ASSERT_EQ(legend.numRows(), 16);
    // Pictures are asked for after the cut: sixteen requests, none for the four kinds that gave
    // way.
    EXPECT_EQ(engine.requests.size(), 16u);
    // Counts 1 (kinds 0, 7, 14) and the first 2 (kind 1) give way.
    std::vector<qint64> kept;
    // The expected list comes from the row choice itself, so the fixed check on the first count,
    // 3, ties it to a value worked out by hand.
    for (const std::size_t index : legendEntriesKeptForMaximum(expectedCounts, 16))
        kept.push_back(*expectedCounts[index]);
    EXPECT_EQ(counts(), kept);
    EXPECT_EQ(counts().front(), 3); // kind 2
    EXPECT_EQ(labels().front(), QStringLiteral("C - O"));
}

TEST_F(TQLegendRowsTest, RowsStandingForFewestGiveWayFirst)
{
    std::vector<std::shared_ptr<TQAtom>> atoms;
    // All atoms are red, so each element makes one row. N and S tie at 1, which shows how a tie is
    // broken.
    const std::pair<const char *, int> kinds[] = {{"C", 5}, {"N", 1}, {"O", 3}, {"S", 1}};
    for (const auto &[symbol, count] : kinds) {
        for (int i = 0; i < count; ++i)
            atoms.push_back(legendAtom(QStringLiteral("%1%2").arg(symbol).arg(i + 1), kLegendRed));
    }
    legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(moleculeWithAtoms(atoms), {}, false, &engine);
    ASSERT_EQ(counts(), std::vector<qint64>({5, 1, 3, 1}));
    // labels() reads the full list of rows; this does the same for the shortened lists.
    const auto rowLabels = [](const TQLegendView::Rows &rows) {
        QStringList result;
        for (const auto &row : rows)
            result.append(row->label());
        return result;
    };
    EXPECT_EQ(rowLabels(legend.legendRowsForMaximum(2)), QStringList({"C", "O"}));
    // One of the tied rows must go, and it is the earlier one, N. The rows that stay keep their
    // order.
    EXPECT_EQ(rowLabels(legend.legendRowsForMaximum(3)), QStringList({"C", "O", "S"}));
    // A maximum of 0 sets no limit, and one above the number of rows changes nothing.
    EXPECT_EQ(rowLabels(legend.legendRowsForMaximum(0)).size(), 4);
    EXPECT_EQ(rowLabels(legend.legendRowsForMaximum(9)).size(), 4);
    // Rows without a count never give way.
    EXPECT_EQ(legendEntriesKeptForMaximum({std::nullopt, 2, std::nullopt, 1}, 2), std::vector<std::size_t>({0, 2}));
    // With no counted entry to drop, both stay, so the result can be longer than the maximum asked
    // for.
    EXPECT_EQ(legendEntriesKeptForMaximum({std::nullopt, std::nullopt}, 1), std::vector<std::size_t>({0, 1}));
}

TEST_F(TQLegendRowsTest, AboveOneHundredThousandShownAtomsOneRowPerElement)
{
    std::vector<std::shared_ptr<TQAtom>> atoms;
    atoms.reserve(100001);
    // Even numbers are silicon and odd ones oxygen: 50,001 Si and 50,000 O, one atom over the
    // limit.
    for (int i = 0; i < 100001; ++i) {
        auto atom = TQAtom::create();
        atom->setOccupants(std::make_shared<TQOccupantList>(
            TQOccupantList{TQSiteOccupant::createWithSymbol_occupancy(i % 2 ? "O" : "Si", 1.0)}));
        atom->setLabel(i % 2 ? QStringLiteral("O1") : QStringLiteral("Si1"));
        // Every atom a colour of its own would make a row of its own.
        atom->setColor(ColorRec((i % 97) / 97.0, 0, 0, 1));
        atom->setVisible(true);
        atoms.push_back(atom);
    }
    const auto molecule = moleculeWithAtoms(atoms);
    const TQLegendView::Rows viewerRows = {rowFor("O", Qt::red), rowFor("Si", Qt::blue)};
    legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(molecule, viewerRows, true, &engine);
    EXPECT_EQ(labels(), QStringList({"O", "Si"}));
    // No atom has any blue in it, so this colour can only have come from the viewer's row.
    EXPECT_EQ(legend.legendRows()[1]->color(), QColor(Qt::blue));

    // At exactly 100,000 the kinds of atom are listed.
    atoms.back()->setVisible(false);
    legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(molecule, viewerRows, true, &engine);
    EXPECT_GT(legend.numRows(), 2);
}

TEST_F(TQLegendRowsTest, CopesWithNoEngineNoStructureAndNothingShown)
{
    // Before the 3-D view is first shown it has no engine: the bond rows
    // come without pictures and nothing breaks.
    auto crystal = rockSaltWithAtomsAndBonds();
    crystal->setModelType(5);
    legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(crystal, {}, true, nullptr);
    ASSERT_EQ(legend.numRows(), 1);
    // The picture is present but null, which is not the same as no picture: a row without one is
    // drawn as a disc, a row with a null one stays empty.
    ASSERT_TRUE(legend.legendRows()[0]->previewImage().has_value());
    EXPECT_TRUE(legend.legendRows()[0]->previewImage()->isNull());

    legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(nullptr, {}, true, nullptr);
    EXPECT_EQ(legend.numRows(), 0);
    // A missing structure clears the counts along with the rows, so none are left over from the
    // bond row above.
    EXPECT_FALSE(legend.hasRowCounts());

    const auto hidden = legendAtom("C1", kLegendRed);
    hidden->setVisible(false);
    legend.rebuildForStructure_withAtomRows_inGroups_graphicsEngine(moleculeWithAtoms({hidden}), {}, true, nullptr);
    EXPECT_EQ(legend.numRows(), 0);
    crystal->setBonds(makeObjectArray<TQBond>({}));
    legend.rebuildForBondsInStructure_withGraphicsEngine(crystal, nullptr);
    EXPECT_EQ(legend.numRows(), 0);
}

} // namespace
