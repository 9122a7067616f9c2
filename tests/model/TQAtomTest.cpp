/*
 * Checks atoms as objects of their own and in relation to the site they belong to: hit tests,
 * orderings, copies, merging, geometry, archiving and changes to single atoms among many alike. An
 * atom refers to its site weakly, so a test holds the site in a local pointer and releases it to
 * see how the atom then answers. Labels come from the atom if it has one, while element and
 * occupancy come from the site first. Several tests work on many atoms at once and then check that
 * a change to one does not show in the others.
 */
#include "TQModelTestEnvironment.h"

#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "platform/TQConcurrent.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using TQAtomTest = TQModelTestEnvironment;

// Sets the oriented position and the plot radius; the fractional coordinates stay as create()
// leaves them.
std::shared_ptr<TQAtom> plottedAtomAt(double x, double y, double z, double plotRadius = 1.0)
{
    auto atom = TQAtom::create();
    atom->setOrthoCoordinates(VectorRec(x, y, z));
    atom->setPlotRadius(plotRadius);
    return atom;
}

// Holds sites and atoms strongly, as a crystal's archive does.
class StructureStandIn : public TQCodingObject
{
public:
    // Serves as a root object that puts atoms and sites into one archive, so that an atom's weak
    // reference has a strongly held site to lead to.
    TQ_CODING_CLASS(StructureStandIn)
    std::vector<std::shared_ptr<TQSite>> sites;
    std::vector<std::shared_ptr<TQAtom>> atoms;
    void encodeWithCoder(TQKeyedArchiver &coder) const override
    {
        // The keys have to match those read in initWithCoder.
        coder.encodeObjectArray(sites, QStringLiteral("sites"));
        coder.encodeObjectArray(atoms, QStringLiteral("atoms"));
    }
    void initWithCoder(TQKeyedUnarchiver &coder) override
    {
        // This member keeps the decoded sites alive; without it the atoms' weak references would
        // have no owner behind them once decoding ends.
        sites = coder.decodeArrayOfObjectsOfClass<TQSite>(QStringLiteral("sites"));
        atoms = coder.decodeArrayOfObjectsOfClass<TQAtom>(QStringLiteral("atoms"));
    }
};

} // namespace

TEST_F(TQAtomTest, NewAtomDefaults)
{
    auto atom = TQAtom::create();
    EXPECT_FALSE(atom->site());
    EXPECT_FALSE(atom->selected());
    EXPECT_TRUE(matricesEqual(atom->xpa(), matrixIdentity()));
    EXPECT_TRUE(matricesEqual(atom->orthoAxes(), matrixIdentity()));
    EXPECT_EQ(atom->reflectivity().ambient, 0.25);
    EXPECT_EQ(atom->reflectivity().diffuse, 0.75);
    EXPECT_EQ(atom->reflectivity().specular, 1.0);
    EXPECT_EQ(atom->reflectivity().focus, 30);
    EXPECT_EQ(atom->sphereStyle(), 14);
    // With neither a label nor a site there is nothing to answer, and a question mark stands in.
    EXPECT_EQ(atom->labelForAtomOrSite(), QStringLiteral("?"));
    EXPECT_EQ(atom->labelForAtomOrSiteWithoutSpaces(), QStringLiteral("?"));
}

TEST_F(TQAtomTest, HitTestIsStrictlyInsideTheDisc)
{
    auto atom = plottedAtomAt(1, 1, 0, 0.5);
    // The centre is (1, 1) and the squared radius 0.25. The point (1.3, 1.3) gives 0.09 + 0.09 =
    // 0.18 and is inside, while (1.4, 1.4) gives 0.32. The point (1.5, 1.0) gives exactly 0.25 and
    // lies outside, because the edge does not count.
    const struct {
        double x;
        double y;
        bool inside;
    } cases[] = {{1.3, 1.3, true}, {1.4, 1.4, false}, {1.5, 1.0, false}, {1.0, 1.0, true}, {0.51, 1.0, true}};
    for (const auto &c : cases)
        EXPECT_EQ(atom->containsPoint(c.x, c.y), c.inside) << c.x << ", " << c.y;
    // The square around the disc starts at 1 - 0.5 and is two radii wide.
    EXPECT_EQ(atom->bounds(), QRectF(0.5, 0.5, 1.0, 1.0));
}

TEST_F(TQAtomTest, SelectionCircleWidthFollowsTheViewScale)
{
    // A scale of 0 must still give a usable width, 2, and not a ring of no width.
    const struct {
        double scale;
        double plotRadius;
        double width;
    } cases[] = {{4, 1.0, 2}, {40, 1.0, 8}, {20, 1.0, 6}, {0, 1.0, 2}, {10, 2.0, 6}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(TQAtom::selectionCircleLineWidthForScale_plotRadius(c.scale, c.plotRadius), c.width) << c.scale;
}

TEST_F(TQAtomTest, HeightOrderings)
{
    auto high = plottedAtomAt(0, 0, 2);
    auto low = plottedAtomAt(0, 0, 1);
    // In descending order the higher atom comes first, hence -1 where compareByZ gives 1.
    EXPECT_EQ(high->compareByZDescending(low.get()), -1);
    EXPECT_EQ(low->compareByZDescending(high.get()), 1);
    EXPECT_EQ(high->compareByZDescending(high.get()), 0);
    EXPECT_EQ(high->compareByZ(low.get()), 1);
    EXPECT_EQ(low->compareByZ(high.get()), -1);
    // A missing atom acts like one at x 0 here: -1 is less than 0, so the result is -1. That
    // differs from the label comparisons, where an existing object always sorts after null.
    EXPECT_EQ(plottedAtomAt(-1, 0, 0)->compareByX(nullptr), -1);
    EXPECT_EQ(plottedAtomAt(0, 3, 0)->compareByY(low.get()), 1);
}

TEST_F(TQAtomTest, AnswersComeFromTheSiteFirst)
{
    auto site = TQSite::create();
    site->setLabel(QStringLiteral("Fe1"));
    site->setElementSymbol(QStringLiteral("Fe"));
    // The atom gets Si as its own element, different from the site's Fe, so each answer shows
    // where it came from.
    auto atom = TQAtom::createWithLabel_occupancy_coordinates_atomID(QStringLiteral("Si"), 1.0, VectorRec(), 0);
    // The label has to be cleared, because the atom's own label would win over the site's.
    atom->setLabel(QString());
    atom->setSite(site);
    EXPECT_EQ(atom->labelForAtomOrSite(), QStringLiteral("Fe1"));
    EXPECT_EQ(atom->principalElementSymbol(), QStringLiteral("Fe"));
    EXPECT_TRUE(atom->hasPrincipalElementSymbol(QStringLiteral("Fe")));
    EXPECT_EQ(atom->occupancyStringForAtomOrSite(), QStringLiteral("Fe1.0"));
    EXPECT_EQ(atom->symbolOrOccupancyStringForAtomOrSite(), QStringLiteral("Fe"));
    // The site's list itself is returned and not a copy, so a change made through it would reach
    // the site.
    EXPECT_EQ(atom->occupantsForAtomOrSite(), site->occupants());

    atom->setLabel(QStringLiteral("Fe1 a"));
    EXPECT_EQ(atom->labelForAtomOrSite(), QStringLiteral("Fe1 a"));
    EXPECT_EQ(atom->labelForAtomOrSiteWithoutSpaces(), QStringLiteral("Fe1_a"));

    // Once the crystal drops the site, the atom answers for itself.
    site.reset();
    // The local pointer was the last owner. The atom's reference is now empty and its own occupant
    // answers.
    EXPECT_EQ(atom->principalElementSymbol(), QStringLiteral("Si"));
}

TEST_F(TQAtomTest, LabelsFromSiteLabelsAreCaseSensitive)
{
    // A label that is just an element symbol gets the atom number appended, O and 3 giving O3. The
    // lower-case o is not taken for a symbol and stays as it is.
    EXPECT_EQ(TQAtom::createWithLabel_occupancy_coordinates_atomID(QStringLiteral("O"), 1, VectorRec(), 3)->label(),
              QStringLiteral("O3"));
    EXPECT_EQ(TQAtom::createWithLabel_occupancy_coordinates_atomID(QStringLiteral("o"), 1, VectorRec(), 3)->label(),
              QStringLiteral("o"));
    // Fe2 already has a number and keeps it, while the occupant takes the element Fe from it. The
    // coordinates passed in also become the oriented position.
    auto atom = TQAtom::createWithLabel_occupancy_coordinates_atomID(QStringLiteral("Fe2"), 0.5, VectorRec(0.1, 0.2, 0.3), 3);
    EXPECT_EQ(atom->label(), QStringLiteral("Fe2"));
    EXPECT_EQ(atom->orthoCoordinates().z, 0.3);
    EXPECT_EQ(atom->occupancyString(), QStringLiteral("Fe0.5"));
}

TEST_F(TQAtomTest, CopiesKeepTheSiteButNotTheLabelBearing)
{
    auto site = TQSite::create();
    auto atom = plottedAtomAt(1, 2, 3);
    atom->setSite(site);
    atom->setLabelBearing(45);
    atom->setSelected(true);
    // copyWithZone returns a pointer to the base type, so the cast also proves that the copy is a
    // whole atom.
    auto copy = std::dynamic_pointer_cast<TQAtom>(atom->copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->site(), site);
    // The bearing is not copied, although the selection is.
    EXPECT_EQ(copy->labelBearing(), 0.0);
    EXPECT_TRUE(copy->selected());
    EXPECT_EQ(copy->orthoCoordinates().y, 2.0);
}

TEST_F(TQAtomTest, InterpolatingAndMerging)
{
    auto a = plottedAtomAt(0, 0, 0);
    auto b = plottedAtomAt(2, 4, 6);
    auto site = TQSite::create();
    a->setSite(site);
    b->setReflectivity(ReflectivityRec{0.25, 0.75, 1.0, 31});
    auto between = TQAtom::createWithAtomA_atomB_fractionA(a.get(), b.get(), 0.5);
    ASSERT_TRUE(between);
    // The focus is a whole number: halfway between 30 and 31 it comes out as 30.
    EXPECT_EQ(between->reflectivity().focus, 30);
    EXPECT_EQ(between->orthoCoordinates().y, 2.0);
    // The site comes from the first atom; the second has none.
    EXPECT_EQ(between->site(), site);
    EXPECT_FALSE(TQAtom::createWithAtomA_atomB_fractionA(a.get(), nullptr, 0.5));

    a->setLabel(QStringLiteral("O1"));
    b->setLabel(QStringLiteral("O2"));
    auto merged = TQAtom::createWithArrayOfAtoms({a, b});
    ASSERT_TRUE(merged);
    // The merged atom is selected although neither source was, and it drops the first one's site,
    // since it no longer stands for one site. Its position is the mean, with z (0 + 6) / 2 = 3.
    EXPECT_TRUE(merged->selected());
    EXPECT_FALSE(merged->site());
    EXPECT_EQ(merged->label(), QStringLiteral("O1+O2"));
    EXPECT_EQ(merged->orthoCoordinates().z, 3.0);
    EXPECT_FALSE(TQAtom::createWithArrayOfAtoms({}));
}

TEST_F(TQAtomTest, GeometryAndCoincidence)
{
    auto atom = TQAtom::create();
    // The volume comes from the radius and not from the plot radius: 4/3 × pi × 1 is about
    // 4.18879, whereas 0.2 would give about 0.0335.
    atom->setRadius(1.0);
    atom->setPlotRadius(0.2);
    EXPECT_NEAR(atom->volume(), 4.18879, 5e-6);

    atom->setOrthoCoordinates(VectorRec(1, 1, 1));
    // The rows are axis end points, so each length is the distance from the centre (1, 1, 1): the
    // row 1, 3, 1 lies 2 away and the row 1, 1, 5 lies 4 away.
    atom->setOrthoAxes(matrixMake(2, 1, 1, 1, 3, 1, 1, 1, 5));
    const VectorRec lengths = atom->principalAxesLengths();
    EXPECT_EQ(lengths.x, 1.0);
    EXPECT_EQ(lengths.y, 2.0);
    EXPECT_EQ(lengths.z, 4.0);

    auto near = TQAtom::create();
    auto far = TQAtom::create();
    atom->setFracCoordinates(VectorRec(0.1, 0.2, 0.3));
    // Offsets of 0.000009 still count as the same place and offsets of 0.00002 do not, so the
    // tolerance lies between them.
    near->setFracCoordinates(VectorRec(0.100009, 0.200009, 0.300009));
    far->setFracCoordinates(VectorRec(0.10002, 0.20002, 0.30002));
    EXPECT_TRUE(atom->hasSameCoordinatesAsAtom(near.get()));
    EXPECT_FALSE(atom->hasSameCoordinatesAsAtom(far.get()));
    // The coordinates agree, but two atoms without a site do not count as sharing one.
    EXPECT_FALSE(atom->hasSameSiteAndCoordinatesAsAtom(near.get()));
    auto site = TQSite::create();
    atom->setSite(site);
    near->setSite(site);
    EXPECT_TRUE(atom->hasSameSiteAndCoordinatesAsAtom(near.get()));
}

TEST_F(TQAtomTest, StyleNames)
{
    EXPECT_EQ(TQAtom::descriptionForSphereStyle(1), QStringLiteral("Sphere Style: Plain White"));
    EXPECT_EQ(TQAtom::descriptionForSphereStyle(14), QStringLiteral("Sphere Style: Rendered"));
    EXPECT_EQ(TQAtom::descriptionForSphereStyle(31), QStringLiteral("Sphere Style: Rendered Pie Chart"));
    // Numbers without a named style, here 9, 0 and 32, fall back to Blank instead of failing. For
    // ellipsoids 26 still has a name and 27 has none.
    EXPECT_EQ(TQAtom::descriptionForSphereStyle(9), QStringLiteral("Sphere Style: Blank"));
    EXPECT_EQ(TQAtom::descriptionForSphereStyle(0), QStringLiteral("Sphere Style: Blank"));
    EXPECT_EQ(TQAtom::descriptionForSphereStyle(32), QStringLiteral("Sphere Style: Blank"));
    EXPECT_EQ(TQAtom::descriptionForEllipsoidStyle(1), QStringLiteral("Ellipsoid Style: Plain White"));
    EXPECT_EQ(TQAtom::descriptionForEllipsoidStyle(15), QStringLiteral("Ellipsoid Style: Rendered"));
    EXPECT_EQ(TQAtom::descriptionForEllipsoidStyle(26), QStringLiteral("Ellipsoid Style: Translucent Frame Equatorial Axes"));
    EXPECT_EQ(TQAtom::descriptionForEllipsoidStyle(27), QStringLiteral("Ellipsoid Style: Blank"));
}

TEST_F(TQAtomTest, WeakSiteSurvivesDecodingWhereTheArchiveHoldsTheSite)
{
    auto site = TQSite::create();
    site->setLabel(QStringLiteral("Fe1"));
    auto atom = plottedAtomAt(1, 2, 3);
    atom->setSite(site);
    atom->setXpa(matrixMake(1, 2, 3, 4, 5, 6, 7, 8, 9));
    atom->setLabelBearing(30);
    atom->setReflectivity(ReflectivityRec{0.1, 0.2, 0.3, 40});
    atom->setSelected(true);

    auto holder = std::make_shared<StructureStandIn>();
    holder->atoms = {atom};
    holder->sites = {site};
    // The holder's class is added to the atom's own list, because the unarchiver has to be told
    // about the root object as well.
    TQCodingClassList classes = TQAtom::codingClasses();
    classes.push_back(TQCodingClass::of<StructureStandIn>());
    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(holder);
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<StructureStandIn>(data, classes);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->atoms.size(), 1u);
    const std::shared_ptr<TQAtom> &decodedAtom = decoded->atoms.front();
    ASSERT_TRUE(decodedAtom->site());
    // The pointers are compared, not the contents: the site has to be decoded once and shared
    // between the list and the atom.
    EXPECT_EQ(decodedAtom->site(), decoded->sites.front());
    EXPECT_EQ(decodedAtom->labelForAtomOrSite(), QStringLiteral("Fe1"));
    // The eighth value given is row 3, column 2. A matrix stored transposed would give 6 here.
    EXPECT_EQ(decodedAtom->xpa().m32, 8.0);
    EXPECT_EQ(decodedAtom->orthoCoordinates().z, 3.0);
    EXPECT_EQ(decodedAtom->labelBearing(), 30.0);
    EXPECT_EQ(decodedAtom->reflectivity().focus, 40);
    EXPECT_TRUE(decodedAtom->selected());

    // An atom archived on its own comes back without its site.
    auto alone = TQKeyedUnarchiver::unarchivedObjectOfClass<TQAtom>(TQKeyedArchiver::archivedDataWithRootObject(atom),
                                                                    TQAtom::codingClasses());
    ASSERT_TRUE(alone);
    // An atom does not bring its site into the archive by itself, so there is nothing for the
    // reference to lead to.
    EXPECT_FALSE(alone->site());
}

TEST_F(TQAtomTest, DescriptionShowsLabelPositionsAndFlags)
{
    auto atom = plottedAtomAt(1, 2, 3);
    atom->setLabel(QStringLiteral("O1"));
    atom->setFracCoordinates(VectorRec(0.5, 0.25, 0.125));
    // Each coordinate is written eight characters wide with four decimals, which accounts for the
    // uneven gaps after the braces and commas.
    EXPECT_EQ(atom->description(), QStringLiteral("\nLabel: O1; x: {  0.5000,   0.2500,   0.1250}; xo: {  1.0000,   "
                                                  "2.0000,   3.0000}\n    Visible = 1; Selected = 0"));
}

namespace {

TEST_F(TQAtomTest, AtomsMadeAlikeChangeOneAtATime)
{
    // Copies of one atom, and atoms given the same shown values, start alike;
    // a change to any of them reaches that atom alone, also when many threads
    // turn their axis ends at once as the view side does after a rotation.
    auto original = TQAtom::create();
    original->setColor(ColorRec(0.2, 0.4, 0.6, 1.0));
    original->setPlotRadius(0.7);
    std::vector<std::shared_ptr<TQAtom>> atoms;
    for (int i = 0; i < 64; ++i) {
        // Odd atoms are copies of the original, and even ones are new atoms handed its appearance,
        // so both ways of becoming alike are covered.
        atoms.push_back(i % 2 ? TQAtom::createWithAtom(original.get()) : TQAtom::create());
        if (i % 2 == 0)
            atoms.back()->setAppearance(original->appearance());
    }
    // Puts the index into m11, so that an atom that received another's axes gives itself away.
    const auto turned = [](std::size_t i) { return MatrixRec(double(i), 0, 0, 0, 1, 0, 0, 0, 1); };
    TQConcurrent::concurrentFor(atoms.size(), [&](std::size_t i) {
        TQAtom &atom = *atoms[i];
        atom.setOrthoAxes(turned(i));
        // A third of the atoms is selected, a third recoloured and a third merely turned. As the
        // making alternates by twos, each of these groups holds atoms made in both ways.
        if (i % 3 == 0)
            atom.setSelected(true);
        if (i % 3 == 1)
            atom.optimizeForRedBlueStereo(true);
    });
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const TQAtom &atom = *atoms[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(atom.orthoAxes().m11, double(i));
        EXPECT_EQ(atom.xpa().m11, 1.0);
        EXPECT_EQ(atom.selected(), i % 3 == 0);
        EXPECT_DOUBLE_EQ(atom.plotRadius(), 0.7);
        // 0.06 + 0.236 + 0.066 = 0.362, clearly apart from the untouched red of 0.2.
        const double grey = 0.3 * 0.2 + 0.59 * 0.4 + 0.11 * 0.6;
        EXPECT_DOUBLE_EQ(atom.color().red, i % 3 == 1 ? grey : 0.2);
    }
    EXPECT_FALSE(original->selected());
    EXPECT_EQ(original->orthoAxes().m11, 1.0);
    // Starting at 1 in steps of 3 visits exactly the atoms recoloured above; the others have
    // nothing to restore.
    for (std::size_t i = 1; i < atoms.size(); i += 3) {
        atoms[i]->restoreFromRedBlueStereo();
        EXPECT_DOUBLE_EQ(atoms[i]->color().green, 0.4);
    }

    // A copy takes its own axis ends, and no label bearing; ends set back to
    // a new atom's read as such.
    atoms[5]->setLabelBearing(45.0);
    // Atom 5 leaves a remainder of 2, so it was turned but neither selected nor recoloured, and
    // its m11 is 5.
    const auto copy = TQAtom::createWithAtom(atoms[5].get());
    EXPECT_EQ(copy->orthoAxes().m11, 5.0);
    EXPECT_EQ(copy->labelBearing(), 0.0);
    atoms[5]->setOrthoAxes(matrixIdentity());
    EXPECT_EQ(atoms[5]->orthoAxes().m22, 1.0);
    // Going back to the default axes must not discard the bearing along with them.
    EXPECT_EQ(atoms[5]->labelBearing(), 45.0);
    EXPECT_EQ(copy->orthoAxes().m11, 5.0);

    // A root atom reads all zero, whatever new atoms share.
    const TQAtom root;
    // The bare constructor applies no defaults: m11 is 0 where create() gives the identity's 1,
    // and the focus is 0 where create() gives 30.
    EXPECT_EQ(root.xpa().m11, 0.0);
    EXPECT_FALSE(root.visible());
    EXPECT_EQ(root.reflectivity().focus, 0);
}

} // namespace

TEST_F(TQAtomTest, HasSiteNamesTheSiteItIsGivenAndNoOther)
{
    auto site = TQSite::create();
    auto otherSite = TQSite::create();
    auto atom = TQAtom::create();
    // An atom that was never given a site matches null.
    EXPECT_TRUE(atom->hasSite(nullptr));
    EXPECT_FALSE(atom->hasSite(site));

    atom->setSite(site);
    EXPECT_TRUE(atom->hasSite(site));
    EXPECT_FALSE(atom->hasSite(otherSite));
    EXPECT_FALSE(atom->hasSite(nullptr));

    // A site the crystal dropped is no longer the atom's site, nor is none.
    const std::weak_ptr<TQSite> dropped = site;
    site.reset();
    // Proves that the atom did not keep the site alive; otherwise the checks below would say
    // nothing about a dropped site.
    ASSERT_TRUE(dropped.expired());
    EXPECT_EQ(atom->site(), nullptr);
    // site() is null again, yet null does not match. hasSite tells a site that is gone from one
    // never set, so it cannot be replaced by comparing site() with the argument.
    EXPECT_FALSE(atom->hasSite(nullptr));
    EXPECT_FALSE(atom->hasSite(otherSite));
}

TEST_F(TQAtomTest, AtomsNamedAlikeKeepTheirOwnNames)
{
    // Atoms of two sites named on many threads at once, each with one of two
    // labels: every atom answers the site and label it was given, and a later
    // change of one atom's name reaches that atom alone.
    auto siteA = TQSite::create();
    siteA->setLabel(QStringLiteral("Si1"));
    auto siteB = TQSite::create();
    siteB->setLabel(QStringLiteral("O1"));
    const std::shared_ptr<TQSite> sites[] = {siteA, siteB};
    const QString labels[] = {QStringLiteral("Si1"), QStringLiteral("O7")};
    std::vector<std::shared_ptr<TQAtom>> atoms(96);
    TQConcurrent::concurrentFor(atoms.size(), [&](std::size_t i) {
        auto atom = TQAtom::create();
        // Every fourth atom gets its site and label in two calls and the rest in one; both routes
        // have to end in the same state.
        if (i % 4 == 3) {
            atom->setSite(sites[i % 2]);
            atom->setLabel(labels[i / 2 % 2]);
        } else {
            // The index picks the pair: i % 2 the site and i / 2 % 2 the label. Atoms 0 to 3 thus
            // get A with Si1, B with Si1, A with O7 and B with O7, and the pattern repeats every
            // four.
            atom->setSite_label(sites[i % 2], labels[i / 2 % 2]);
        }
        atoms[i] = atom;
    });
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(atoms[i]->site(), sites[i % 2]);
        EXPECT_TRUE(atoms[i]->hasSite(sites[i % 2]));
        EXPECT_EQ(atoms[i]->label(), labels[i / 2 % 2]);
        // A site's occupants are not copied into the atom.
        EXPECT_EQ(atoms[i]->occupants(), nullptr);
    }

    const auto occupants = std::make_shared<TQOccupantList>(
        TQOccupantList{TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Ge"), 0.5)});
    atoms[0]->setLabel(QStringLiteral("Ge1"));
    atoms[0]->setOccupants(occupants);
    // Atom 4 changes its site alone and has to keep the label Si1.
    atoms[4]->setSite(siteB);
    EXPECT_EQ(atoms[0]->label(), QStringLiteral("Ge1"));
    EXPECT_EQ(atoms[0]->occupants(), occupants);
    EXPECT_EQ(atoms[0]->site(), siteA);
    EXPECT_EQ(atoms[4]->site(), siteB);
    EXPECT_EQ(atoms[4]->label(), labels[0]);
    // These atoms were given the same site and label as atoms 0 and 4, so a change leaking from
    // either would appear here.
    for (const std::size_t i : {std::size_t(8), std::size_t(16), std::size_t(24)}) {
        EXPECT_EQ(atoms[i]->label(), labels[0]) << i;
        EXPECT_EQ(atoms[i]->occupants(), nullptr) << i;
        EXPECT_EQ(atoms[i]->site(), siteA) << i;
    }
    // The site's label equals the one atom 0 had, and renaming the atom must not touch it.
    EXPECT_EQ(siteA->label(), QStringLiteral("Si1"));

    // An empty label is a label, unlike none: the atom answers it, not its
    // site's.
    atoms[2]->setLabel(QString(""));
    atoms[8]->setLabel(QString());
    EXPECT_TRUE(atoms[2]->label().isEmpty());
    EXPECT_FALSE(atoms[2]->label().isNull());
    EXPECT_EQ(atoms[2]->labelForAtomOrSite(), QString(""));
    EXPECT_TRUE(atoms[8]->label().isNull());
    // Atom 8 still belongs to site A, whose label answers once its own is gone.
    EXPECT_EQ(atoms[8]->labelForAtomOrSite(), QStringLiteral("Si1"));

    // A copy names the same site object with the same label.
    const auto copy = TQAtom::createWithAtom(atoms[5].get());
    EXPECT_EQ(copy->site(), atoms[5]->site());
    // Atom 5 is labelled Si1 while its site B is labelled O1, so a copy that took the site's label
    // would fail.
    EXPECT_EQ(copy->label(), atoms[5]->label());
}
