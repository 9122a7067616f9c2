/*
 * Checks the texts and pictures that stand for atoms: labels of every type, the lists of site
 * labels, unique names for sites, and the preview image and its description. Molecules print
 * lengths in ångströms, while crystals print fractional coordinates, with fraction glyphs where
 * possible. Label type, view direction and model type are state of the structure, so the tests
 * change one of them and ask again about the same atom. Previews go to a recording source, which
 * lets the tests see what would be drawn, and in which material, without drawing it.
 */
#include "tests/structure/TQCrystalTestEnvironment.h"
#include "tests/support/RecordMatchers.h"
#include "tests/support/TQRecordingPreviewSource.h"

#include "foundation/TQFonts.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "model/TQThermalEllipsoid.h"
#include "foundation/TQReflectivity.h"
#include "structure/TQCrystal.h"
#include "structure/TQMolecule.h"
#include "structure/TQPolyhedron.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/ElementArrays.h"
#include "tests/support/QtPrinters.h"

namespace {

// Installed with the program's required fonts: one has the glyph of one
// third, the other has not (both have halves and quarters).
const QString fontWithThirds = QStringLiteral("DejaVu Sans");
const QString fontWithoutThirds = QStringLiteral("Nimbus Sans");

// No element is passed, so the symbol "C" expected below for the atom labelled "C7" has to come
// from the label.
std::shared_ptr<TQAtom> labelledAtom(const QString &label, VectorRec coordinates)
{
    return TQAtom::createWithLabel_occupancy_coordinates_atomID(label, 1.0, coordinates, 0);
}

// The fixed coordinates only fill the argument; the tests that use these sites look at labels,
// styles and ellipsoids.
std::shared_ptr<TQSite> siteLabelled(const QString &label)
{
    return TQSite::createWithLabel_occupancy_coordinates_atomID(label, 1.0, VectorRec(0.1, 0.2, 0.3), 0);
}

class TQStructureLabelsTest : public TQCrystalTestEnvironment
{
protected:
    // A 10 A cubic cell seen along -z, its origin nearest the viewer's back.
    std::shared_ptr<TQCrystal> cubicCrystal(const QString &labelFont)
    {
        auto crystal = TQCrystal::create();
        crystal->setLabelFontName(labelFont);
        crystal->setLabelFontSize(12);
        MatrixRec orientation;
        orientation.m11 = orientation.m22 = orientation.m33 = 10.0;
        crystal->setOriMat(orientation);
        crystal->setViewDn(VectorRec(0, 0, -1));
        return crystal;
    }

    // Builds a new crystal for each call, so no font, type or atom carries over from one table row
    // to the next.
    QString crystalLabel(const QString &labelFont, int32_t type, VectorRec coordinates)
    {
        auto crystal = cubicCrystal(labelFont);
        auto atom = labelledAtom(QStringLiteral("Fe1"), coordinates);
        crystal->setAtoms(arrayOf({atom}));
        crystal->setAtomLabelType(type);
        return crystal->labelForAtom(atom.get());
    }
};

TEST_F(TQStructureLabelsTest, MoleculeLabelsForEveryType)
{
    auto molecule = TQMolecule::create();
    // Takes the first place in the molecule, so that the atom under test is number 2 and position
    // can be told from a constant.
    auto first = labelledAtom(QStringLiteral("O3"), VectorRec(0, 0, 0));
    auto atom = labelledAtom(QStringLiteral("C7"), VectorRec(1.23456, -0.5, 2.0));
    // Deliberately unlike the z coordinate of 2.0: type 4 reads this orthogonal value, while types
    // 5 and 7 to 10 read the stored coordinates.
    atom->setOrthoCoordinates(VectorRec(0, 0, 3.14159));
    molecule->setAtoms(arrayOf({first, atom}));
    molecule->setViewDn(VectorRec(0.1, 0.2, 1.0));

    // Type 5 rounds to one decimal and the single coordinates to two, both without trailing zeros,
    // so 1.23456 shows as 1.2 or 1.23 and 2.0 as 2. Type 6 is empty here, although it gives a text
    // for crystals, and so are 0 and 11.
    const std::map<int32_t, QString> expected{
        {0, QString()},
        {1, QStringLiteral("C7")},
        {2, QStringLiteral("C")},
        {3, QStringLiteral("2")},
        {4, QStringLiteral("3.14 Å")},
        {5, QStringLiteral("1.2 -0.5 2 Å")},
        {6, QString()},
        {7, QStringLiteral("1.23 Å")},
        {8, QStringLiteral("-0.5 Å")},
        {9, QStringLiteral("2 Å")},
        {10, QStringLiteral("z=2 Å")},
        {11, QString()},
    };
    for (const auto &[type, label] : expected) {
        molecule->setAtomLabelType(type);
        EXPECT_EQ(molecule->labelForAtom(atom.get()), label) << "type " << type;
    }
    molecule->setAtomLabelType(3);
    // Numbers start at 1 and follow the order of the atoms in the molecule.
    EXPECT_EQ(molecule->labelForAtom(first.get()), QStringLiteral("1"));
    // An atom the structure does not hold has no number.
    EXPECT_EQ(molecule->labelForAtom(labelledAtom(QStringLiteral("N1"), VectorRec()).get()), QString());

    // The view along x and y alike: ties go to z.
    molecule->setAtomLabelType(10);
    molecule->setViewDn(VectorRec(1, 1, 0));
    EXPECT_EQ(molecule->labelForAtom(atom.get()), QStringLiteral("z=2 Å"));
    // The size of a component decides and not its sign, so -1 along x outweighs 0.2 and 0.1.
    molecule->setViewDn(VectorRec(-1, 0.2, 0.1));
    EXPECT_EQ(molecule->labelForAtom(atom.get()), QStringLiteral("x=1.23 Å"));
}

TEST_F(TQStructureLabelsTest, CrystalCoordinatesUseFractionGlyphsOnlyWhereTheFontHasThem)
{
    // The fonts are what the table below takes them to be.
    const auto hasGlyph = [](const QString &family, char16_t glyph) {
        return TQFonts::isCharacter_supportedByFont(QChar(glyph),
                                                           TQFonts::fontWithName_size_default(family, 12, {}));
    };
    // These stop the test if a font is missing or replaced by another, which would otherwise show
    // up as puzzling mismatches in the table.
    ASSERT_TRUE(hasGlyph(fontWithThirds, u'\u2153'));
    ASSERT_FALSE(hasGlyph(fontWithoutThirds, u'\u2153'));
    ASSERT_TRUE(hasGlyph(fontWithoutThirds, u'\u00bd'));

    struct Case {
        // A reference, which is fine because the rows name the two constants at the top of the
        // namespace, and those outlive the table.
        const QString &font;
        int32_t type;
        VectorRec coordinates;
        QString label;
    };
    // Without the glyph a lone third is written " 1/3" with a leading space, which also shows
    // after the equals sign in "z= 2/3". Values near no common fraction are rounded to three
    // decimals, such as 0.45678 to 0.457.
    const std::vector<Case> table{
        {fontWithThirds, 5, {1.0 / 3.0, 0.25, 0}, QStringLiteral("⅓ ¼ 0")},
        {fontWithoutThirds, 5, {1.0 / 3.0, 0.25, 0}, QStringLiteral(" 1/3 ¼ 0")},
        {fontWithoutThirds, 5, {0.5, 0.25, 0}, QStringLiteral("½ ¼ 0")},
        // Only a glyph standing alone is checked.
        {fontWithoutThirds, 5, {4.0 / 3.0, 0.123, -0.5}, QStringLiteral("1⅓ 0.123 -½")},
        // The single coordinates show the glyph whatever the font.
        {fontWithoutThirds, 7, {1.0 / 3.0, 0.25, 0}, QStringLiteral("⅓")},
        {fontWithoutThirds, 8, {1.0 / 3.0, 0.25, 0}, QStringLiteral("¼")},
        {fontWithoutThirds, 9, {1.0 / 3.0, 0.25, 0.123}, QStringLiteral("0.123")},
        // Seen along -z: the coordinate on z.
        {fontWithThirds, 10, {0.1, 0.2, 2.0 / 3.0}, QStringLiteral("z=⅔")},
        {fontWithoutThirds, 10, {0.1, 0.2, 2.0 / 3.0}, QStringLiteral("z= 2/3")},
        {fontWithThirds, 10, {0.1, 0.2, 0.45678}, QStringLiteral("z=0.457")},
        // The structure's texts for the other types.
        {fontWithThirds, 1, {0.1, 0.2, 0.3}, QStringLiteral("Fe1")},
        {fontWithThirds, 11, {0.1, 0.2, 0.3}, QString()},
    };
    for (const Case &example : table) {
        EXPECT_EQ(crystalLabel(example.font, example.type, example.coordinates), example.label)
            << example.font.toStdString() << " type " << example.type;
    }
}

TEST_F(TQStructureLabelsTest, CrystalAxisNearestTheViewTiesGoToZ)
{
    auto crystal = cubicCrystal(fontWithThirds);
    // The three coordinates differ, so the label shows which axis was chosen as well as its value.
    auto atom = labelledAtom(QStringLiteral("Fe1"), VectorRec(0.5, 0.25, 0.0));
    crystal->setAtoms(arrayOf({atom}));
    crystal->setAtomLabelType(10);
    // x and y tie, and z wins although its own component is 0; the label is its coordinate, 0.
    crystal->setViewDn(VectorRec(1, 1, 0));
    EXPECT_EQ(crystal->labelForAtom(atom.get()), QStringLiteral("z=0"));
    // y has the largest component by size, and its minus sign does not matter.
    crystal->setViewDn(VectorRec(0.1, -1, 0.2));
    EXPECT_EQ(crystal->labelForAtom(atom.get()), QStringLiteral("y=¼"));
}

TEST_F(TQStructureLabelsTest, FractionalHeightIsMeasuredFromTheFarthestCornerAlongTheViewedDirection)
{
    auto crystal = cubicCrystal(fontWithThirds);
    auto atom = labelledAtom(QStringLiteral("Fe1"), VectorRec(0.2, 0.3, 0.5));
    // Its x of 0.123 and z of 0.75 cannot be confused, so the same atom shows along which axis the
    // height was measured.
    auto high = labelledAtom(QStringLiteral("Fe2"), VectorRec(0.123, 0.3, 0.75));
    crystal->setAtoms(arrayOf({atom, high}));
    crystal->setAtomLabelType(6);
    // The viewer looks down -z: heights along [001] above the z = 0 face.
    EXPECT_EQ(crystal->labelForAtom(atom.get()), QStringLiteral("½"));
    EXPECT_EQ(crystal->labelForAtom(high.get()), QStringLiteral("¾"));

    // With the cell turned over, the far face is z = 1 and heights are negative.
    MatrixRec flipped = crystal->oriMat();
    // The c axis now points the other way, so z = 1 is the reference face: 0.75 - 1 gives -¼.
    flipped.m33 = -10.0;
    crystal->setOriMat(flipped);
    EXPECT_EQ(crystal->labelForAtom(high.get()), QStringLiteral("-¼"));

    // Looking down -x: measured along [100] from the x = 0 face.
    crystal->setOriMat(cubicCrystal(fontWithThirds)->oriMat());
    // Slightly tilted on purpose: the height still follows the axis nearest the view, here 0.123 -
    // 0 along x.
    crystal->setViewDn(VectorRec(-1, 0.1, 0.05));
    EXPECT_EQ(crystal->labelForAtom(high.get()), QStringLiteral("0.123"));
}

TEST_F(TQStructureLabelsTest, ShowingLabelsReachesSitesAndAtomsAndAsksForARedraw)
{
    auto crystal = TQCrystal::create();
    auto site = siteLabelled(QStringLiteral("Fe1"));
    auto atom = labelledAtom(QStringLiteral("Fe1"), VectorRec());
    atom->setSite(site);
    crystal->setSites(siteArrayOf({site}));
    crystal->setAtoms(arrayOf({atom}));

    // Created after the sites and atoms are set, so notices from that setup are not counted. The
    // cast names the sender as the structure, the base part of the crystal.
    const TQNoticeCounter replots(TQStructure::requiresReplotNotification,
                                  static_cast<const TQStructure *>(crystal.get()));
    crystal->showAtomLabels(true);
    EXPECT_TRUE(site->showLabel());
    EXPECT_TRUE(atom->showLabel());
    crystal->showAtomLabels(false);
    EXPECT_FALSE(site->showLabel());
    EXPECT_FALSE(atom->showLabel());
    // One request per call, not one per site or atom changed: two calls, two notices.
    EXPECT_EQ(replots.count(), 2);
}

TEST_F(TQStructureLabelsTest, LabelsCountAsVisibleWithAStrictMajority)
{
    auto molecule = TQMolecule::create();
    // Without atoms there is no majority, so the answer is false.
    EXPECT_FALSE(molecule->areAtomLabelsVisible());
    std::vector<std::shared_ptr<TQAtom>> atoms;
    for (int i = 0; i < 5; ++i)
        atoms.push_back(labelledAtom(QStringLiteral("C%1").arg(i + 1), VectorRec(i, 0, 0)));
    // The hidden atom shows its label and must still be left out of the count. If it were counted,
    // the first check below would see 3 of 5, a majority, instead of 2 of 4.
    atoms[4]->setVisible(false);
    atoms[4]->setShowLabel(true);
    molecule->setAtoms(arrayOf(atoms));

    atoms[0]->setShowLabel(true);
    atoms[1]->setShowLabel(true);
    EXPECT_FALSE(molecule->areAtomLabelsVisible()) << "2 of 4 visible atoms";
    atoms[2]->setShowLabel(true);
    EXPECT_TRUE(molecule->areAtomLabelsVisible()) << "3 of 4 visible atoms";

    // The smallest majority, 1 of 1.
    auto single = TQMolecule::create();
    auto only = labelledAtom(QStringLiteral("C1"), VectorRec());
    only->setShowLabel(true);
    single->setAtoms(arrayOf({only}));
    EXPECT_TRUE(single->areAtomLabelsVisible());
}

TEST_F(TQStructureLabelsTest, SiteLabelListsAndFirstLabels)
{
    auto molecule = TQMolecule::create();
    EXPECT_EQ(molecule->firstSiteLabel(), std::nullopt);
    std::vector<std::shared_ptr<TQAtom>> atoms;
    // Labels run downwards from C5000 to C1, so the order met is the reverse of the natural order
    // and the two cannot be mixed up.
    for (int i = 5000; i > 0; --i)
        atoms.push_back(labelledAtom(QStringLiteral("C%1").arg(i), VectorRec()));
    // Blanks the second atom, C4999. The labels collected are then C5000 and the 1,001 from C4998
    // down to C3998, 1,002 in all; sorting happens after this cut, which is why C3998 comes out in
    // front.
    atoms[1]->setLabel(QString());
    molecule->setAtoms(arrayOf(atoms));
    const QStringList labels = molecule->siteLabels();
    ASSERT_EQ(labels.size(), 1002);
    // The first 1,002 labels met (an empty one skipped), in natural order.
    EXPECT_EQ(labels.front(), QStringLiteral("C3998"));
    EXPECT_EQ(labels.back(), QStringLiteral("C5000"));
    // The first label follows the order of the atoms and not the sorted list, whose front is
    // C3998.
    EXPECT_EQ(molecule->firstSiteLabel(), QStringLiteral("C5000"));

    auto small = TQMolecule::create();
    small->setAtoms(arrayOf({labelledAtom(QStringLiteral("C10"), {}), labelledAtom(QStringLiteral("c2"), {}),
                             labelledAtom(QStringLiteral("C1"), {}), labelledAtom(QStringLiteral("C2"), {})}));
    // Numbers compare by value, so C10 comes after C2. Just the two ends are checked, which leaves
    // the order of "c2" and "C2" open.
    const QStringList natural = small->siteLabels();
    EXPECT_EQ(natural.size(), 4);
    EXPECT_EQ(natural.front(), QStringLiteral("C1"));
    EXPECT_EQ(natural.back(), QStringLiteral("C10"));

    auto crystal = TQCrystal::create();
    EXPECT_EQ(crystal->firstSiteLabel(), std::nullopt);
    // The crystal is given sites and no atoms, so its labels have to come from the sites.
    crystal->setSites(siteArrayOf({siteLabelled(QStringLiteral("O2")), siteLabelled(QStringLiteral("Fe1")),
                                   siteLabelled(QStringLiteral("O2"))}));
    EXPECT_EQ(crystal->firstSiteLabel(), QStringLiteral("O2"));
    // The sorted list keeps the repeated O2, while arrayOfAtomLabels below returns each label
    // once.
    EXPECT_EQ(crystal->siteLabels(), QStringList({"Fe1", "O2", "O2"}));
    QStringList distinct = crystal->arrayOfAtomLabels();
    distinct.sort();
    EXPECT_EQ(distinct, QStringList({"Fe1", "O2"}));
}

TEST_F(TQStructureLabelsTest, UniqueSiteLabelsNumberTheRepeatsAroundTakenNames)
{
    struct Case {
        QStringList labels;
        QStringList unique; // in the order of the sites
    };
    // The first site with a name keeps it, and later ones get the next free number. In the first
    // row "O1_1" already belongs to the third site, so the repeated O1 becomes "O1_2". Spaces turn
    // into underscores before the numbers are added.
    const std::vector<Case> table{
        {{"O1", "O1", "O1_1", "O2"}, {"O1", "O1_2", "O1_1", "O2"}},
        {{"O1", "O1"}, {"O1", "O1_1"}},
        {{"Fe 1", "Fe 1", "Fe 1"}, {"Fe_1", "Fe_1_1", "Fe_1_2"}},
        {{"O2", "O1", "O2", "O1"}, {"O2", "O1", "O2_1", "O1_1"}},
        {{"Ti1"}, {"Ti1"}},
    };
    for (const Case &example : table) {
        auto crystal = TQCrystal::create();
        std::vector<std::shared_ptr<TQSite>> sites;
        for (const QString &label : example.labels)
            sites.push_back(siteLabelled(label));
        crystal->setSites(siteArrayOf(sites));
        const TQSiteLabelMap map = crystal->mapUniqueLabelsToSites();
        // Stops before the lookups below, which need an entry for each site. The map is keyed by
        // the site's address, so two sites with equal labels still have separate entries.
        ASSERT_EQ(map.size(), sites.size()) << example.labels.join(',').toStdString();
        QStringList unique;
        for (const auto &site : sites)
            unique.append(map.at(site.get()));
        EXPECT_EQ(unique, example.unique) << example.labels.join(',').toStdString();
    }
    EXPECT_TRUE(TQCrystal::create()->mapUniqueLabelsToSites().empty());
}

TEST_F(TQStructureLabelsTest, PreviewFollowsTheModelType)
{
    // The three materials differ in every value, so the recorded one shows which of them the
    // crystal chose.
    const ReflectivityRec atomMaterial{0.1, 0.6, 0.3, 20};
    const ReflectivityRec bondMaterial{0.2, 0.5, 0.5, 30};
    const ReflectivityRec polyMaterial{0.3, 0.4, 0.7, 40};
    auto crystal = TQCrystal::create();
    crystal->setAtomReflectivity(TQReflectivity::createWithReflectivityRec(atomMaterial));
    crystal->setBondReflectivity(TQReflectivity::createWithReflectivityRec(bondMaterial));
    crystal->setPolyReflectivity(TQReflectivity::createWithReflectivityRec(polyMaterial));
    crystal->setUseEllipsoidsInPolyhedra(true);

    auto site = siteLabelled(QStringLiteral("Fe1"));
    auto atom = labelledAtom(QStringLiteral("Fe1"), VectorRec());
    atom->setSite(site);
    // The sphere style 2 and the ellipsoid style 3 differ, so a request that took the wrong one
    // would show.
    atom->setSphereStyle(2);
    atom->setEllipsoidStyle(3);
    atom->setPlotEllipsoidAsSphere(true);
    atom->setColor(ColorRec(0.9, 0.1, 0.2, 1.0));
    const QSizeF size(240, 240);
    using Kind = TQPreviewRequestRecord::Kind;

    // Ball and stick (and any type not named): the atom itself.
    for (const int32_t type : {1, 2, 0}) {
        crystal->setModelType(type);
        // A new recorder for each type, so that its first request belongs to this call.
        TQRecordingPreviewSource engine;
        EXPECT_EQ(crystal->previewImageForAtom_withGraphicsEngine(atom.get(), &engine), engine.image);
        ASSERT_EQ(engine.requests.size(), 1u);
        EXPECT_EQ(engine.requests[0].kind, Kind::Atom);
        EXPECT_EQ(engine.requests[0].atom, atom.get());
        EXPECT_THAT(engine.requests[0].reflectivity, ReflectivityEq(atomMaterial));
        EXPECT_EQ(engine.requests[0].size, size);
    }

    // Lines and sticks: a grey stand-in of the atom's style, in the bond material.
    for (const int32_t type : {4, 5}) {
        crystal->setModelType(type);
        TQRecordingPreviewSource engine;
        crystal->previewImageForAtom_withGraphicsEngine(atom.get(), &engine);
        ASSERT_EQ(engine.requests.size(), 1u);
        const TQAtomDescriptor *standIn = engine.requests[0].atom;
        ASSERT_NE(standIn, nullptr);
        EXPECT_NE(standIn, atom.get());
        EXPECT_EQ(standIn, crystal->dummyAtom().get());
        EXPECT_EQ(standIn->sphereStyle(), 2);
        EXPECT_THAT(standIn->color(), ColorEq(ColorRec(0.5, 0.5, 0.5, 1.0)));
        EXPECT_THAT(engine.requests[0].reflectivity, ReflectivityEq(bondMaterial));
        EXPECT_EQ(atom->color().red, 0.9) << "the atom keeps its colour";
    }

    crystal->setModelType(3);
    {
        TQRecordingPreviewSource engine;
        crystal->previewImageForAtom_withGraphicsEngine(atom.get(), &engine);
        ASSERT_EQ(engine.requests.size(), 1u);
        EXPECT_EQ(engine.requests[0].kind, Kind::Polyhedron);
        EXPECT_THAT(engine.requests[0].reflectivity, ReflectivityEq(polyMaterial));
        EXPECT_TRUE(engine.requests[0].useEllipsoid);
        EXPECT_EQ(engine.requests[0].frameStyle, 2);
    }

    // Ellipsoids only where the site has one.
    crystal->setModelType(6);
    // The pass without an ellipsoid comes first, so the site still has one when the loop ends,
    // which the last checks of this test need.
    for (const bool withEllipsoid : {false, true}) {
        site->setThermalEllipsoid(withEllipsoid ? TQThermalEllipsoid::createWithUiso(0.01) : nullptr);
        // Atom and site must give the same kind of picture: the atom has no ellipsoid set on
        // itself and finds the one on its site.
        for (const TQAtomDescriptor *descriptor : {static_cast<const TQAtomDescriptor *>(atom.get()),
                                                   static_cast<const TQAtomDescriptor *>(site.get())}) {
            TQRecordingPreviewSource engine;
            crystal->previewImageForAtom_withGraphicsEngine(descriptor, &engine);
            ASSERT_EQ(engine.requests.size(), 1u);
            EXPECT_EQ(engine.requests[0].kind, withEllipsoid ? Kind::Ellipsoid : Kind::Atom);
            EXPECT_THAT(engine.requests[0].reflectivity, ReflectivityEq(atomMaterial));
        }
    }
    TQRecordingPreviewSource engine;
    crystal->previewImageForAtom_withGraphicsEngine(atom.get(), &engine);
    // Style, sphere flag and colour come from the atom that was passed in, not from its site,
    // which was given none of these values here.
    EXPECT_EQ(engine.requests[0].style, 3);
    EXPECT_TRUE(engine.requests[0].sphere);
    EXPECT_THAT(engine.requests[0].color1, ColorEq(ColorRec(0.9, 0.1, 0.2, 1.0)));
}

TEST_F(TQStructureLabelsTest, StyleDescriptionFollowsTheModelType)
{
    auto structure = TQMolecule::create();
    auto site = siteLabelled(QStringLiteral("Fe1"));
    auto atom = labelledAtom(QStringLiteral("Fe1"), VectorRec());
    atom->setSite(site);
    atom->setSphereStyle(2);
    atom->setEllipsoidStyle(3);
    atom->setPolyStyle(8);
    // Expected texts come from the model's own description functions, so a change of wording there
    // does not break this test.
    const QString sphere = TQAtom::descriptionForSphereStyle(2);
    const QString ellipsoid = TQAtom::descriptionForEllipsoidStyle(3);
    // An empty text is the expected answer for types 4 and 5, so these two must not be empty or
    // the table could not tell the cases apart.
    ASSERT_FALSE(sphere.isEmpty());
    ASSERT_FALSE(ellipsoid.isEmpty());

    // Type 6 is in the table while the site has no ellipsoid, so it falls back to the sphere
    // description; the same type is asked again below with one.
    const std::vector<std::pair<int32_t, QString>> table{
        {1, sphere}, {2, sphere}, {3, TQPolyhedron::descriptionForStyle(8)}, {4, QString()}, {5, QString()},
        {6, sphere}, {7, sphere},
    };
    for (const auto &[type, description] : table) {
        structure->setModelType(type);
        EXPECT_EQ(structure->previewDescriptionForAtom(atom.get()), description) << type;
    }

    structure->setModelType(6);
    // Only the site changes here, and the answer for the atom moves from the sphere text to the
    // ellipsoid text.
    site->setThermalEllipsoid(TQThermalEllipsoid::createWithUiso(0.01));
    EXPECT_EQ(structure->previewDescriptionForAtom(atom.get()), ellipsoid);
    // Plotted as a sphere is the site's choice, whoever is asked about.
    atom->setPlotEllipsoidAsSphere(true);
    EXPECT_EQ(structure->previewDescriptionForAtom(atom.get()), ellipsoid);
    site->setPlotEllipsoidAsSphere(true);
    EXPECT_EQ(structure->previewDescriptionForAtom(atom.get()), ellipsoid + QStringLiteral(" (plotted as sphere)"));
    // Asked about the site itself, the ellipsoid style is the site's own rather than the atom's 3,
    // with the same suffix.
    EXPECT_EQ(structure->previewDescriptionForAtom(site.get()),
              TQAtom::descriptionForEllipsoidStyle(site->ellipsoidStyle()) + QStringLiteral(" (plotted as sphere)"));
}

} // namespace
