/*
 * Checks a plain structure object: its starting state, how its array setters react, how it copies
 * itself, and the values and requests it derives from its own settings. Each structure test starts
 * in a fixture that registers factory defaults first, then creates a structure, changes it through
 * setters and reads back getters, counted notices or captured log lines. The copying tests share a
 * source with three atoms, two bonds, one rule and one atom vector, so that a reference inside a
 * copy can be compared with the element it has to point at.
 */
#include "TQStructureTestEnvironment.h"

#include "foundation/MatrixMath.h"
#include "platform/TQInternalInconsistency.h"
#include "foundation/TQReflectivity.h"
#include "tests/support/RecordMatchers.h"
#include "structure/TQBondIndex.h"
#include "tests/support/TQTestLogCapture.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using TQStructureTest = TQStructureTestEnvironment;

TEST_F(TQStructureTest, NewStructureHasTheInitialValues)
{
    const auto structure = TQStructure::create();
    EXPECT_EQ(structure->name(), QStringLiteral("Structure"));
    EXPECT_DOUBLE_EQ(structure->maxDim(), 100.0);
    EXPECT_THAT(structure->plotCentre(), VectorEq(VectorRec(0, 0, 0)));
    EXPECT_THAT(structure->viewDn(), VectorEq(VectorRec(0, 0, -1)));
    // With a tolerance of 0.0 the orientation must start as the exact identity, not as a product
    // that merely comes close to it.
    EXPECT_THAT(structure->oriMat(), MatrixNear(matrixIdentity(), 0.0));
    EXPECT_THAT(structure->surfaceOriMat(), MatrixNear(matrixIdentity(), 0.0));
    EXPECT_TRUE(structure->visible());
    EXPECT_FALSE(structure->isPrimarySelection());
    EXPECT_FALSE(structure->isLocked());
    EXPECT_TRUE(structure->previewImageNeedsUpdate());
    EXPECT_TRUE(structure->progressOK());
    EXPECT_FALSE(structure->hasEllipsoids());
    EXPECT_FALSE(structure->isSlab());
    // The element arrays start as null while the datasets start as an existing empty array, so
    // readers of the former need a null check. The ASSERT before the datasets check keeps the
    // following dereference from running on null.
    EXPECT_EQ(structure->atoms(), nullptr);
    EXPECT_EQ(structure->bonds(), nullptr);
    EXPECT_EQ(structure->polyhedra(), nullptr);
    EXPECT_EQ(structure->bondSpecs(), nullptr);
    EXPECT_EQ(structure->atomVectors(), nullptr);
    ASSERT_NE(structure->datasets(), nullptr);
    EXPECT_TRUE(structure->datasets()->empty());
    EXPECT_FALSE(structure->notes().has_value());
    EXPECT_FALSE(structure->keywords().has_value());
    EXPECT_TRUE(structure->previewImage().isNull());
    EXPECT_NE(structure->axes(), nullptr);
    EXPECT_NE(structure->plotSpecs(), nullptr);
    // Observation is on from creation. That is why the first array setter in the tests below
    // already posts its notice without any start call.
    EXPECT_TRUE(structure->isObservingAtoms());
    EXPECT_TRUE(structure->isObservingBonds());
    EXPECT_TRUE(structure->isObservingPolyhedra());
    EXPECT_FALSE(TQStructure::overbarFont().bold());
    EXPECT_FALSE(TQStructure::overbarFont().italic());
    EXPECT_DOUBLE_EQ(TQStructure::overbarFont().pointSizeF(), 10.0);
}

// ---- Array notices ------------------------------------------------------------

TEST_F(TQStructureTest, EachArraySetterReactsOnceAndOnlyForItsOwnArray)
{
    const auto structure = TQStructure::create();
    // Both counters listen to this one structure. They are declared after it, so they unregister
    // before it is destroyed.
    TQNoticeCounter atomNotices(TQStructure::atomsArrayChangedNotification, structure.get());
    TQNoticeCounter polyhedronNotices(TQStructure::polyhedraArrayChangedNotification, structure.get());

    structure->setAtoms(makeObjectArray<TQAtom>({atomAt("A", 0, 0, 0)}));
    EXPECT_EQ(atomNotices.count(), 1);
    EXPECT_EQ(polyhedronNotices.count(), 0);

    // An empty array counts as a replacement too: the notice is posted although there is still no
    // polyhedron to show.
    structure->setPolyhedra(makeObjectArray<TQPolyhedron>({}));
    EXPECT_EQ(atomNotices.count(), 1);
    EXPECT_EQ(polyhedronNotices.count(), 1);

    // Bonds, rules, atom vectors and datasets have no share in the two counted notices, so both
    // counts must stay at 1 after these four setters.
    structure->setBonds(makeObjectArray<TQBond>({}));
    structure->setBondSpecs(makeObjectArray<TQBondSpecification>({}));
    structure->setAtomVectors(makeObjectArray<TQAtomVector>({}));
    structure->setDatasets(makeObjectArray<TQVolumetricDataset>({}));
    EXPECT_EQ(atomNotices.count(), 1);
    EXPECT_EQ(polyhedronNotices.count(), 1);
}

TEST_F(TQStructureTest, InternalStoresOfTheAtomsPostNothing)
{
    const auto structure = TQStructure::create();
    TQNoticeCounter atomNotices(TQStructure::atomsArrayChangedNotification, structure.get());
    const auto atom = atomAt("A", 0, 0, 0);
    // The array goes in as descriptors and comes back from atoms() as the very same atom object.
    // Code that waits for the atoms notice hears nothing of a change made this way.
    structure->setAtomsOrSites(makeObjectArray<TQAtomDescriptor>({atom}));
    EXPECT_EQ(atomNotices.count(), 0);
    ASSERT_EQ(objectArrayCount(structure->atoms()), 1u);
    EXPECT_EQ(structure->atoms()->front(), atom);
    ASSERT_EQ(objectArrayCount(structure->atomsOrSites()), 1u);
    EXPECT_EQ(structure->atomsOrSites()->front(), atom);
}

TEST_F(TQStructureTest, SetAtomsOrSitesRefusesADescriptorThatIsNoAtom)
{
    const auto structure = TQStructure::create();
    // A plain descriptor cannot stand in the atoms array, so the whole store is refused with an
    // exception rather than that element being left out.
    EXPECT_THROW(structure->setAtomsOrSites(makeObjectArray<TQAtomDescriptor>({TQAtomDescriptor::create()})),
                 TQInternalInconsistency);
}

TEST_F(TQStructureTest, ReplacingTheBondsDropsTheBondIndex)
{
    const auto structure = TQStructure::create();
    const auto a = atomAt("A", 0, 0, 0);
    const auto b = atomAt("B", 1, 0, 0);
    const TQBondArrayRef bonds = makeObjectArray<TQBond>({bondBetween(a, b)});
    const auto index = TQBondIndex::indexWithBonds(bonds);
    // The index is planted by hand, so its presence or absence afterwards depends only on the
    // setters under test.
    structure->setCachedBondsToSearch(index);
    // Replacing the rules does not change which atoms are bonded, so the index has to survive this
    // call.
    structure->setBondSpecs(nullptr);
    EXPECT_EQ(structure->cachedBondsToSearch(), index);
    // This is the same array the index was built from, and the index is dropped all the same: a
    // store of bonds counts as a change without any comparison of contents.
    structure->setBonds(bonds);
    EXPECT_EQ(structure->cachedBondsToSearch(), nullptr);
}

TEST_F(TQStructureTest, StoppedObservationsStayQuietAndStoppingTwiceIsHarmless)
{
    const auto structure = TQStructure::create();
    TQNoticeCounter atomNotices(TQStructure::atomsArrayChangedNotification, structure.get());
    // The second call finds the observation already stopped and must change nothing, so callers
    // need not keep track of whether they stopped before.
    structure->stopObservingAtoms();
    structure->stopObservingAtoms();
    EXPECT_FALSE(structure->isObservingAtoms());
    structure->setAtoms(makeObjectArray<TQAtom>({}));
    EXPECT_EQ(atomNotices.count(), 0);

    structure->stopObservingBonds();
    const auto index = TQBondIndex::indexWithBonds(
        makeObjectArray<TQBond>({bondBetween(atomAt("A", 0, 0, 0), atomAt("B", 1, 0, 0))}));
    structure->setCachedBondsToSearch(index);
    // The index outlives its bonds here. Dropping it hangs on the bond observation and not on the
    // setter alone, so whoever replaces bonds with the observation stopped has to clear the index
    // as well.
    structure->setBonds(nullptr);
    EXPECT_EQ(structure->cachedBondsToSearch(), index);

    structure->startObservingAtoms();
    // After the restart one store gives one notice. The store made while observation was off is
    // not made up for, or the count would be 2.
    structure->setAtoms(nullptr);
    EXPECT_EQ(atomNotices.count(), 1);
}

// ---- Copying ---------------------------------------------------------------------

class TQStructureCopyTest : public TQStructureTestEnvironment
{
protected:
    void SetUp() override
    {
        // The base set-up must come first, because it registers the defaults and loads the
        // class-wide values before any model object below is created.
        TQStructureTestEnvironment::SetUp();
        source = TQStructure::create();
        source->setName(QStringLiteral("Quartz"));
        a = atomAt("Si1", 0, 0, 0);
        b = atomAt("O1", 1.6, 0, 0);
        c = atomAt("O2", 0, 1.6, 0);
        rule = TQBondSpecification::create();
        source->setAtoms(makeObjectArray<TQAtom>({a, b, c}));
        source->setBondSpecs(makeObjectArray<TQBondSpecification>({rule}));
        // One bond carries the rule and the other none, so a copy has to deal with both a rule to
        // repoint and a null one.
        source->setBonds(makeObjectArray<TQBond>({bondBetween(a, b, rule), bondBetween(a, c)}));
        source->setAtomVectors(makeObjectArray<TQAtomVector>({vectorOn(b)}));
    }

    std::shared_ptr<TQStructure> source;
    // These are atoms 0, 1 and 2 of the source. The tests find the counterpart of each in a copy
    // by that position, so the order in SetUp must be kept.
    std::shared_ptr<TQAtom> a, b, c;
    std::shared_ptr<TQBondSpecification> rule;
};

TEST_F(TQStructureCopyTest, CopyHoldsItsOwnElementsPointingAtEachOther)
{
    // The flag starts false on a new structure. Setting it on the source makes the false found in
    // the copy a result of copying and not just the source's value.
    source->setIsPrimarySelection(true);
    const auto copy = source->copyWithZone();

    EXPECT_EQ(copy->name(), QStringLiteral("Quartz copy"));
    EXPECT_FALSE(copy->isPrimarySelection());
    ASSERT_EQ(objectArrayCount(copy->atoms()), 3u);
    // Copied atoms keep their order but are new objects, so the pointers differ while the labels
    // agree position by position.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(copy->atoms()->at(i), source->atoms()->at(i));
        EXPECT_EQ(copy->atoms()->at(i)->label(), source->atoms()->at(i)->label());
    }
    ASSERT_EQ(objectArrayCount(copy->bondSpecs()), 1u);
    EXPECT_NE(copy->bondSpecs()->front(), rule);

    ASSERT_EQ(objectArrayCount(copy->bonds()), 2u);
    const auto &firstBond = copy->bonds()->at(0);
    // The source bond joined atoms 0 and 1, so the copied bond must hold the copy's own atoms 0
    // and 1. A bond still pointing at source atoms would tie the two structures together.
    EXPECT_EQ(firstBond->atom1(), copy->atoms()->at(0));
    EXPECT_EQ(firstBond->atom2(), copy->atoms()->at(1));
    EXPECT_EQ(firstBond->spec(), copy->bondSpecs()->front());
    EXPECT_EQ(copy->bonds()->at(1)->atom2(), copy->atoms()->at(2));
    EXPECT_EQ(copy->bonds()->at(1)->spec(), nullptr);

    ASSERT_EQ(objectArrayCount(copy->atomVectors()), 1u);
    EXPECT_EQ(copy->atomVectors()->front()->hostAtom(), copy->atoms()->at(1));

    // The source keeps its own references.
    EXPECT_EQ(source->bonds()->at(0)->atom1(), a);
    EXPECT_EQ(source->atomVectors()->front()->hostAtom(), b);
}

TEST_F(TQStructureCopyTest, CopyDropsWhatReferstoAnAtomOutsideTheSource)
{
    // This atom is never stored in the source, so a copy has no counterpart to repoint to.
    const auto foreign = atomAt("X", 5, 5, 5);
    source->setBonds(makeObjectArray<TQBond>({bondBetween(a, b), bondBetween(a, foreign)}));
    // The vector on a known atom stands between two on the foreign one, so the copy has to go on
    // past a dropped element and still keep a later good one.
    source->setAtomVectors(makeObjectArray<TQAtomVector>({vectorOn(foreign), vectorOn(c), vectorOn(foreign)}));

    // The capture has to exist before the copy is made, because the discard messages are written
    // during copyWithZone.
    TQTestLogCapture log;
    const auto copy = source->copyWithZone();

    ASSERT_EQ(objectArrayCount(copy->bonds()), 1u);
    EXPECT_EQ(copy->bonds()->front()->atom2(), copy->atoms()->at(1));
    ASSERT_EQ(objectArrayCount(copy->atomVectors()), 1u);
    EXPECT_EQ(copy->atomVectors()->front()->hostAtom(), copy->atoms()->at(2));
    // The whole log is compared: one line per kind of element with its count, bonds before atom
    // vectors, and no line for kinds that lost nothing.
    EXPECT_EQ(log.lines(), QStringList({QStringLiteral("-initWithStructure discarded 1 bonds"),
                                        QStringLiteral("-initWithStructure discarded 2 atom vectors")}));
}

TEST_F(TQStructureCopyTest, CopyRepointsPolyhedraAndDropsThoseItCannot)
{
    const auto d = atomAt("O3", 0, 0, 1.6);
    // The fourth atom joins the source at index 3, where the check on the third face corner
    // expects its counterpart.
    source->setAtoms(makeObjectArray<TQAtom>({a, b, c, d}));
    auto face = [](std::initializer_list<std::shared_ptr<TQAtom>> atoms) { return TQPolyhedronFace(atoms); };
    const auto inside = TQPolyhedron::createWithHostAtom_faces(
        a, std::make_shared<const TQFaceList>(TQFaceList{face({b, c, d})}));
    const auto foreign = atomAt("X", 5, 5, 5);
    // The host and two corners are known and only the third corner is foreign. One unknown corner
    // is enough to drop the whole polyhedron, since a face with a corner missing would be another
    // shape.
    const auto outside = TQPolyhedron::createWithHostAtom_faces(
        a, std::make_shared<const TQFaceList>(TQFaceList{face({b, c, foreign})}));
    source->setPolyhedra(makeObjectArray<TQPolyhedron>({inside, outside}));

    TQTestLogCapture log;
    const auto copy = source->copyWithZone();

    ASSERT_EQ(objectArrayCount(copy->polyhedra()), 1u);
    const auto &polyhedron = copy->polyhedra()->front();
    EXPECT_NE(polyhedron, inside);
    EXPECT_EQ(polyhedron->hostAtom(), copy->atoms()->at(0));
    ASSERT_NE(polyhedron->faces(), nullptr);
    // Corner 2 of the source face was the atom at index 3, so this shows that corners are
    // repointed in their original order.
    EXPECT_EQ(polyhedron->faces()->front().at(2), copy->atoms()->at(3));
    EXPECT_TRUE(log.contains(QStringLiteral("-initWithStructure discarded 1 polyhedra")));
}

TEST_F(TQStructureCopyTest, CopyPostsNoNoticeWhileItIsMadeButObservesAfterwards)
{
    // The bond to an outside atom makes the copy discard something, so that path is watched for
    // notices as well as the plain one.
    source->setBonds(makeObjectArray<TQBond>({bondBetween(a, atomAt("X", 5, 5, 5))}));
    std::vector<QString> names;
    // No sender can be named, because the copy has no address until it is made. The observer
    // therefore listens without a filter and notes the names it hears.
    const auto token = TQNotificationCenter::defaultCenter().addObserver(
        QString(), nullptr, [&names](const TQNotification &notice) { names.push_back(notice.name); });
    TQTestLogCapture log;
    const auto copy = source->copyWithZone();
    // The observer goes before the later setAtoms, whose notice is wanted and would otherwise land
    // in the list of names.
    TQNotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_TRUE(names.empty());

    EXPECT_TRUE(copy->isObservingAtoms());
    EXPECT_TRUE(copy->isObservingBonds());
    EXPECT_TRUE(copy->isObservingPolyhedra());
    TQNoticeCounter atomNotices(TQStructure::atomsArrayChangedNotification, copy.get());
    copy->setAtoms(nullptr);
    EXPECT_EQ(atomNotices.count(), 1);
}

TEST_F(TQStructureCopyTest, CopyTakesTheSettingsAsIndependentObjects)
{
    source->setModelType(4);
    source->setSurfaceColorRec(ColorRec(0.1, 0.2, 0.3, 1.0));
    source->setMonteCarloMinRatio(0.25f);
    source->setLabelFontName(QStringLiteral("Verdana"));
    source->setKeywords(QStringList{QStringLiteral("silicate")});
    source->setAtomZMax(7.5);
    source->setMinBallRadius(0.4);
    source->setPlotBounds(QRectF(1, 2, 3, 4));
    // Progress is set to true so that the false in the copy shows a reset. A copy differs here
    // from a newly created structure, which starts with true.
    source->setProgressOK(true);

    const auto copy = source->copyWithZone();
    EXPECT_EQ(copy->modelType(), 4);
    EXPECT_THAT(copy->surfaceColorRec(), ColorEq(ColorRec(0.1, 0.2, 0.3, 1.0)));
    EXPECT_EQ(copy->monteCarloMinRatio(), 0.25f);
    EXPECT_EQ(copy->labelFontName(), QStringLiteral("Verdana"));
    EXPECT_EQ(copy->keywords(), QStringList{QStringLiteral("silicate")});
    EXPECT_DOUBLE_EQ(copy->atomZMax(), 7.5);
    EXPECT_DOUBLE_EQ(copy->minBallRadius(), 0.4);
    EXPECT_EQ(copy->plotBounds(), QRectF(1, 2, 3, 4));
    EXPECT_FALSE(copy->progressOK());
    // Axes, plot specs and reflectivity are objects of their own in the copy, so changing one of
    // them later does not alter the source.
    EXPECT_NE(copy->axes(), source->axes());
    EXPECT_NE(copy->plotSpecs(), source->plotSpecs());
    ASSERT_NE(copy->atomReflectivity(), nullptr);
    EXPECT_NE(copy->atomReflectivity(), source->atomReflectivity());
    EXPECT_EQ(TQReflectivity::reflectivityRecOf(copy->atomReflectivity().get()).focus,
              TQReflectivity::reflectivityRecOf(source->atomReflectivity().get()).focus);
}

TEST_F(TQStructureCopyTest, CopyHoldsCopiesOfTheDatasetsAndTheSurface)
{
    const auto dataset = TQVolumetricDataset::create();
    source->setDatasets(makeObjectArray<TQVolumetricDataset>({dataset}));
    // The surface dataset is held apart from the datasets array, so it needs its own copy and its
    // own check.
    source->setSurfaceDataset(TQVolumetricDataset::create());
    source->setSurfacePoints(std::make_shared<const std::vector<VectorRec>>(
        std::vector<VectorRec>{VectorRec(1, 2, 3), VectorRec(4, 5, 6)}));

    const auto copy = source->copyWithZone();
    ASSERT_EQ(objectArrayCount(copy->datasets()), 1u);
    EXPECT_NE(copy->datasets()->front(), dataset);
    ASSERT_NE(copy->surfaceDataset(), nullptr);
    EXPECT_NE(copy->surfaceDataset(), source->surfaceDataset());
    ASSERT_NE(copy->surfacePoints(), nullptr);
    // The point list is const and could have been shared, yet the copy must hold a list of its own
    // with equal values.
    EXPECT_NE(copy->surfacePoints(), source->surfacePoints());
    ASSERT_EQ(copy->surfacePoints()->size(), 2u);
    EXPECT_THAT(copy->surfacePoints()->at(1), VectorEq(VectorRec(4, 5, 6)));
}

TEST_F(TQStructureCopyTest, PreviewFlagFollowsWhetherTheSourceHasAnImage)
{
    EXPECT_TRUE(source->copyWithZone()->previewImageNeedsUpdate());

    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    source->setPreviewImage(image);
    // The source asks for an update although it has an image. The copy still starts with the flag
    // off, so the flag follows the presence of an image and not the source's flag.
    source->setPreviewImageNeedsUpdate(true);
    const auto copy = source->copyWithZone();
    EXPECT_FALSE(copy->previewImageNeedsUpdate());
    // QImage compares size and pixels here, so equality does not depend on both sharing one
    // buffer.
    EXPECT_EQ(copy->previewImage(), image);
}

TEST_F(TQStructureCopyTest, CopyOfAStructureWithoutArraysLeavesThemAbsent)
{
    // The fixture's source has arrays, so a fresh structure is used. Arrays that are null stay
    // null in the copy and do not turn into empty ones.
    const auto empty = TQStructure::create();
    const auto copy = empty->copyWithZone();
    EXPECT_EQ(copy->atoms(), nullptr);
    EXPECT_EQ(copy->bonds(), nullptr);
    EXPECT_EQ(copy->polyhedra(), nullptr);
    ASSERT_NE(copy->datasets(), nullptr);
    EXPECT_TRUE(copy->datasets()->empty());
}

TEST_F(TQStructureTest, BlendingTwoStructuresIsLeftToTheSubclasses)
{
    const auto first = TQStructure::create();
    TQTestLogCapture log;
    // The base class cannot blend: it returns false, logs the message and leaves the same text in
    // description(), whatever the fraction.
    EXPECT_FALSE(first->initWithStructureA_structureB_fractionA(first.get(), first.get(), 0.5));
    EXPECT_TRUE(log.contains(QStringLiteral("subclass method passed to superclass!")));
    EXPECT_EQ(first->description(), QStringLiteral("subclass method passed to superclass!"));
}

// ---- Derived values ------------------------------------------------------------

TEST_F(TQStructureTest, BondAndStickRadiiScaleTheSmallestBall)
{
    const auto structure = TQStructure::create();
    structure->setMinBallRadius(0.4);
    structure->setBondRadiusFrac(0.25);
    structure->setStickRadiusFrac(0.5);
    // Both radii are fractions of the smallest ball: 0.4 * 0.25 = 0.1 for bonds and 0.4 * 0.5 =
    // 0.2 for sticks.
    EXPECT_DOUBLE_EQ(structure->bondRadius(), 0.1);
    EXPECT_DOUBLE_EQ(structure->stickRadius(), 0.2);
}

TEST_F(TQStructureTest, SurfaceColourIsAlwaysOpaque)
{
    const auto structure = TQStructure::create();
    structure->setSurfaceColor(QColor::fromRgbF(0.25f, 0.5f, 0.75f, 0.5f));
    const ColorRec stored = structure->surfaceColorRec();
    // QColor keeps each component in 16 bits, so 0.25 comes back slightly off; the steps are about
    // 0.000015, well within the tolerance.
    EXPECT_NEAR(stored.red, 0.25, 1e-4);
    EXPECT_NEAR(stored.green, 0.5, 1e-4);
    EXPECT_NEAR(stored.blue, 0.75, 1e-4);
    EXPECT_EQ(stored.alpha, 1.0);

    // The second way in takes a record with alpha 0.2, and the colour read back must be opaque as
    // well, so neither setter lets transparency through.
    structure->setSurfaceColorRec(ColorRec(1, 0, 0, 0.2));
    EXPECT_DOUBLE_EQ(structure->surfaceColor().alphaF(), 1.0);

    // An invalid colour is accepted and ends up as opaque black.
    structure->setSurfaceColor(QColor());
    EXPECT_THAT(structure->surfaceColorRec(), ColorEq(ColorRec(0, 0, 0, 1)));
}

TEST_F(TQStructureTest, OnlySurfaceTypesTwoAndThreeUseVanDerWaalsRadii)
{
    const auto structure = TQStructure::create();
    // Values on both sides of 2 and 3 are tried, so a test such as "2 or more" would fail at 4.
    const std::vector<std::pair<int, bool>> cases{{0, false}, {1, false}, {2, true}, {3, true}, {4, false}};
    for (const auto &[type, expected] : cases) {
        structure->setSurfaceType(type);
        EXPECT_EQ(structure->surfaceUsesVanDerWaalsRadii(), expected) << "type " << type;
    }
}

TEST(TQStructureSymbolTest, ValidElementSymbolNeedsAnAsciiLetterAndNothingElse)
{
    // A text needs at least one ASCII letter. Digits beside it do no harm, as in "12C", but a
    // single letter beyond ASCII refuses the whole text even when an ASCII letter is there too.
    const std::vector<std::pair<QString, bool>> cases{
        {QString(), false},
        {QStringLiteral("123"), false},
        {QStringLiteral("-+."), false},
        {QStringLiteral("Fe"), true},
        {QStringLiteral("12C"), true},
        {QStringLiteral("x"), true},
        {QStringLiteral("Fé"), false},
        {QStringLiteral("Ωa"), false},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(TQStructure::isValidElementSymbol(text), expected) << text.toStdString();
}

TEST_F(TQStructureTest, BaseClassAnswersForTheCrystalOnlyQuestions)
{
    const auto structure = TQStructure::create();
    // Without a cell the base class answers as a unit cube: edge 1, angle 90, volume 1 and an
    // identity metric, so shared code can calculate with it without a special case.
    EXPECT_DOUBLE_EQ(structure->a(), 1.0);
    EXPECT_DOUBLE_EQ(structure->gamma(), 90.0);
    EXPECT_DOUBLE_EQ(structure->volume(), 1.0);
    EXPECT_THAT(structure->directMetricTensor(), MatrixNear(matrixIdentity(), 0.0));
    EXPECT_EQ(structure->sites(), nullptr);
    EXPECT_THAT(structure->rangeMax(), VectorEq(VectorRec(1, 1, 1)));
    // The point lies far outside a range that ends at 1, yet it is included: the base class does
    // not test points against rangeMax.
    EXPECT_TRUE(structure->rangeIncludesPoint(VectorRec(7, -3, 2)));
    EXPECT_EQ(structure->rangeStringForAxis(0), QStringLiteral("-"));
    EXPECT_FALSE(structure->isMolecule());
    EXPECT_TRUE(structure->isLeaf());
    EXPECT_EQ(structure->children(), nullptr);
    EXPECT_EQ(structure->atomsOrSites(), nullptr);
}

// ---- Requests -------------------------------------------------------------------

TEST_F(TQStructureTest, RequestsPostTheirNotices)
{
    const auto structure = TQStructure::create();
    // A new structure starts with the flag set. Unless it is cleared first, the later check would
    // pass even if the request did nothing.
    structure->setPreviewImageNeedsUpdate(false);
    TQNoticeCounter replots(TQStructure::requiresReplotNotification, structure.get());
    structure->replotAndUpdatePreview();
    EXPECT_EQ(replots.count(), 1);
    EXPECT_TRUE(structure->previewImageNeedsUpdate());

    QVariantMap info;
    const auto token = TQNotificationCenter::defaultCenter().addObserver(
        TQStructure::requiresOutputNotification, structure.get(),
        [&info](const TQNotification &notice) { info = notice.userInfo; });
    // The text travels in the notice's user info under the key "output"; the structure does not
    // need to know who shows it.
    structure->printOutput(QStringLiteral("hello"));
    TQNotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(info, QVariantMap({{QStringLiteral("output"), QStringLiteral("hello")}}));
}

TEST_F(TQStructureTest, NewSurfaceRequestDropsTheCachedSurface)
{
    const auto structure = TQStructure::create();
    // Three default points are enough, as only the change from a present list to null matters.
    structure->setSurfacePoints(std::make_shared<const std::vector<VectorRec>>(3));
    structure->setSurfaceDataset(TQVolumetricDataset::create());
    structure->requestNewSurface();
    EXPECT_EQ(structure->surfacePoints(), nullptr);
    EXPECT_EQ(structure->surfaceDataset(), nullptr);
}

TEST_F(TQStructureTest, AutoScaleCentresOnTheVisibleAtomsAndFitsTheirReach)
{
    const auto structure = TQStructure::create();
    auto left = atomAt("A", -2, 0, 0);
    auto right = atomAt("B", 4, 0, 0);
    auto hidden = atomAt("C", 100, 0, 0);
    left->setRadius(0.5);
    right->setRadius(0.5);
    // If the hidden atom counted, the x range would run from -2 to 100 and the centre would move
    // to 49.
    hidden->setVisible(false);
    structure->setAtoms(makeObjectArray<TQAtom>({left, right, hidden}));
    structure->plotSpecs()->setScale(3.0);

    structure->requestAutoScale();
    // The visible atoms lie at x = -2 and x = 4, so the centre is (-2 + 4) / 2 = 1. With radii of
    // 0.5 they reach from -2.5 to 4.5, which gives the dimension 7.
    EXPECT_THAT(structure->plotCentre(), VectorEq(VectorRec(1, 0, 0)));
    EXPECT_DOUBLE_EQ(structure->maxDim(), 7.0);
    // The scale was set to 3.0 beforehand, so the 0.0 shows that the request clears a scale chosen
    // earlier.
    EXPECT_DOUBLE_EQ(structure->plotSpecs()->scale(), 0.0);

    structure->setAtoms(nullptr);
    // With no atoms to measure, the dimension falls to 1.0 and does not go back to the starting
    // value of 100.0.
    structure->redimensionPlot();
    EXPECT_DOUBLE_EQ(structure->maxDim(), 1.0);
}

} // namespace
