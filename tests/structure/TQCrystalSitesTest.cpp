/*
 * Checks how a crystal connects its sites with the atoms that belong to them, through lookups,
 * visibility, grouping and sorting. The fixture gives every test the same three sites, and tests
 * add atoms that refer to them as needed. An atom belongs to a site by object identity, not by
 * label or place. One lookup answers in order of site address, so its test works out the expected
 * order at run time.
 */
#include "structure/TQCrystal.h"

#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "model/TQThermalEllipsoid.h"
#include "platform/TQInternalInconsistency.h"
#include "tests/structure/TQCrystalTestEnvironment.h"
#include "tests/support/TQCrystalFixtures.h"
#include "tests/support/TQTestLogCapture.h"

namespace {

class TQCrystalSitesTest : public TQCrystalTestEnvironment
{
protected:
    void SetUp() override
    {
        // The override has to call the base version itself, since gtest runs only the overriding
        // SetUp.
        TQCrystalTestEnvironment::SetUp();
        crystal = TQCrystal::create();
        o12 = makeTestSite({QStringLiteral("O12"), QStringLiteral("O"), VectorRec(0.1, 0.2, 0.3)});
        fe1 = makeTestSite({QStringLiteral("Fe1"), QStringLiteral("Fe"), VectorRec(0.0, 0.0, 0.0)});
        o2 = makeTestSite({QStringLiteral("O2"), QStringLiteral("O"), VectorRec(0.5, 0.5, 0.5)});
        // The order O12, Fe1, O2 is neither alphabetical nor natural, so a sort has to move
        // something.
        crystal->setSites(makeObjectArray<TQSite>({o12, fe1, o2}));
    }

    std::shared_ptr<TQAtom> atomOf(const std::shared_ptr<TQSite> &site, VectorRec position, bool visible = true)
    {
        auto atom = TQAtom::create();
        atom->setSite(site);
        atom->setFracCoordinates(position);
        atom->setVisible(visible);
        return atom;
    }

    std::shared_ptr<TQCrystal> crystal;
    std::shared_ptr<TQSite> o12, fe1, o2;
};

} // namespace

TEST_F(TQCrystalSitesTest, AtomsOrSitesAreTheSites)
{
    const TQAtomDescriptorArrayRef descriptors = crystal->atomsOrSites();
    ASSERT_EQ(descriptors->size(), 3u);
    EXPECT_EQ((*descriptors)[1], fe1);

    // Atoms are descriptors too, so the compiler accepts the wrong kind in this call. The crystal
    // checks at run time and throws.
    crystal->setAtomsOrSites(makeObjectArray<TQAtomDescriptor>({o2}));
    ASSERT_EQ(crystal->sites()->size(), 1u);
    EXPECT_EQ(crystal->sites()->front(), o2);
    EXPECT_THROW(crystal->setAtomsOrSites(makeObjectArray<TQAtomDescriptor>({TQAtom::create()})),
                 TQInternalInconsistency);
}

TEST_F(TQCrystalSitesTest, SiteLookupsByLabelAndByIdentity)
{
    EXPECT_EQ(crystal->siteWithLabel(QStringLiteral("O2")), o2);
    EXPECT_EQ(crystal->siteWithLabel(QStringLiteral("O3")), nullptr);

    const auto indices = crystal->siteIndicesForSites();
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->at(o12.get()), 0);
    EXPECT_EQ(indices->at(o2.get()), 2);

    const auto first = atomOf(o2, VectorRec(0.5, 0.5, 0.5));
    const auto other = atomOf(fe1, VectorRec(0, 0, 0));
    // A hidden atom one cell away still belongs to O2: neither visibility nor position filters
    // this lookup.
    const auto second = atomOf(o2, VectorRec(1.5, 0.5, 0.5), false);
    crystal->setAtoms(makeObjectArray<TQAtom>({first, other, second}));
    const TQAtomArrayRef ofO2 = crystal->atomsForSite(o2.get());
    ASSERT_EQ(ofO2->size(), 2u);
    EXPECT_EQ((*ofO2)[0], first);
    EXPECT_EQ((*ofO2)[1], second);
}

TEST_F(TQCrystalSitesTest, VisibleAtomsOfASiteNeedAVisibleSiteAndAVisibleAtom)
{
    crystal->setAtoms(makeObjectArray<TQAtom>({atomOf(o2, VectorRec(0.5, 0.5, 0.5), false),
                                               atomOf(fe1, VectorRec(0, 0, 0), true)}));
    // O2 is visible with a hidden atom, and later Fe1 is hidden with a visible atom; both give
    // false. A null site also gives false instead of being dereferenced.
    o2->setVisible(true);
    fe1->setVisible(true);
    EXPECT_FALSE(crystal->hasVisibleAtomsForSite(o2.get()));
    EXPECT_TRUE(crystal->hasVisibleAtomsForSite(fe1.get()));
    fe1->setVisible(false);
    EXPECT_FALSE(crystal->hasVisibleAtomsForSite(fe1.get()));
    EXPECT_FALSE(crystal->hasVisibleAtomsForSite(nullptr));
}

TEST_F(TQCrystalSitesTest, AtomsStandingOnTheirSitesArePickedOncePerSite)
{
    // One whole cell away along z. Positions are not reduced to the cell here, so this atom does
    // not stand on its site.
    const auto o2Away = atomOf(o2, VectorRec(0.5, 0.5, 1.5));
    // Off by 0.00005 in x, which is inside the position tolerance.
    const auto o2Home = atomOf(o2, VectorRec(0.50005, 0.5, 0.5));
    const auto fe1Home = atomOf(fe1, VectorRec(0, 0, 0));
    const auto fe1Again = atomOf(fe1, VectorRec(0, 0, 0));
    // The atom without a site sits exactly on Fe1 and must not be taken for it. Of the two real
    // Fe1 atoms, the earlier one is returned.
    crystal->setAtoms(makeObjectArray<TQAtom>({o2Away, fe1Home, atomOf(nullptr, VectorRec(0, 0, 0)), o2Home, fe1Again}));

    TQTestLogCapture log;
    const TQAtomArrayRef found = crystal->atomsAtSamePositionsAsSites(makeObjectArray<TQSite>({o2, fe1}));
    ASSERT_EQ(found->size(), 2u);
    EXPECT_TRUE(log.lines().isEmpty());
    // In site-identity order.
    const bool o2First = std::less<const TQSite *>()(o2.get(), fe1.get());
    // std::less gives a consistent order for pointers to unrelated objects, which the plain <
    // operator does not promise.
    EXPECT_EQ((*found)[0], o2First ? o2Home : fe1Home);
    EXPECT_EQ((*found)[1], o2First ? fe1Home : o2Home);

    // O12 has no atom: the walk stops at it, so O2 is found only when it
    // orders first.
    const TQAtomArrayRef partial = crystal->atomsAtSamePositionsAsSites(makeObjectArray<TQSite>({o2, o12}));
    const bool o2BeforeO12 = std::less<const TQSite *>()(o2.get(), o12.get());
    ASSERT_EQ(partial->size(), o2BeforeO12 ? 1u : 0u);
    if (o2BeforeO12) {
        EXPECT_EQ(partial->front(), o2Home);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("WARNING: failed to match all site positions in existing atoms array!")));

    // Asking for no sites counts as success, so once the earlier warning is cleared the log must
    // stay empty.
    log.clear();
    EXPECT_TRUE(crystal->atomsAtSamePositionsAsSites(makeObjectArray<TQSite>({}))->empty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(TQCrystalSitesTest, BisectionFindsTheFirstAtomOfASite)
{
    TQAtomArray atoms;
    for (const std::shared_ptr<TQSite> &site : {o12, fe1, o2}) {
        // Three atoms per site make a run, so landing somewhere inside it can be told from finding
        // its start.
        for (int copy = 0; copy < 3; ++copy)
            atoms.push_back(atomOf(site, VectorRec(0, 0, copy)));
    }
    // The sort brings the atoms of a site together, which bisection needs; on unsorted input it
    // could miss a site that is present.
    std::stable_sort(atoms.begin(), atoms.end(), [](const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b) {
        return a->compareBySite(b.get()) < 0;
    });
    const TQAtomArrayRef sorted = makeObjectArray(atoms);
    for (const std::shared_ptr<TQSite> &site : {o12, fe1, o2}) {
        qint64 index = -1;
        EXPECT_TRUE(TQCrystal::findSite_inSortedAtomsArray_index(site.get(), sorted, &index));
        ASSERT_GE(index, 0);
        EXPECT_EQ((*sorted)[size_t(index)]->site(), site);
        // A predecessor on another site proves that the index is the first of its run.
        if (index > 0) {
            EXPECT_NE((*sorted)[size_t(index - 1)]->site(), site);
        }
    }
    // An empty array still gives true and overwrites the 7 with 0. A true result is therefore no
    // proof of a hit, and a caller must check the index against the size before reading.
    qint64 index = 7;
    EXPECT_TRUE(TQCrystal::findSite_inSortedAtomsArray_index(o2.get(), makeObjectArray<TQAtom>({}), &index));
    EXPECT_EQ(index, 0);
}

TEST_F(TQCrystalSitesTest, SitesGroupedByPrincipalElement)
{
    const auto noSymbol = makeTestSite({QStringLiteral("X"), QStringLiteral("O"), VectorRec()});
    // Emptying the occupants leaves no principal element, so this site appears in no group: four
    // sites give one Fe and two O.
    noSymbol->setOccupants(std::make_shared<TQOccupantList>());
    crystal->setSites(makeObjectArray<TQSite>({o12, fe1, noSymbol, o2}));
    const auto groups = crystal->dictionaryWithSitesAndSymbols();
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->size(), 2u);
    EXPECT_EQ(groups->at(QStringLiteral("Fe"))->size(), 1u);
    ASSERT_EQ(groups->at(QStringLiteral("O"))->size(), 2u);

    // An empty array and a null one both give a null pointer, so a caller must test the result
    // before use.
    crystal->setSites(makeObjectArray<TQSite>({}));
    EXPECT_EQ(crystal->dictionaryWithSitesAndSymbols(), nullptr);
    crystal->setSites(nullptr);
    EXPECT_EQ(crystal->dictionaryWithSitesAndSymbols(), nullptr);
}

TEST_F(TQCrystalSitesTest, SitesSortInNaturalLabelOrder)
{
    // Digits compare as numbers, so O2 comes before O12. A plain text sort would reverse them,
    // because the character 1 sorts before 2.
    crystal->sortSitesByLabel();
    const TQSiteArrayRef sites = crystal->sites();
    ASSERT_EQ(sites->size(), 3u);
    EXPECT_EQ((*sites)[0], fe1);
    EXPECT_EQ((*sites)[1], o2);
    EXPECT_EQ((*sites)[2], o12);
}

TEST_F(TQCrystalSitesTest, EllipsoidFlagFollowsTheSites)
{
    crystal->setHasEllipsoids(true);
    // The flag was set by hand while no site has an ellipsoid, so verifying has to clear it.
    crystal->verifyHasEllipsoids();
    EXPECT_FALSE(crystal->hasEllipsoids());
    // One site out of three is enough to raise the flag again.
    o2->setThermalEllipsoid(TQThermalEllipsoid::createWithUiso(0.01));
    crystal->verifyHasEllipsoids();
    EXPECT_TRUE(crystal->hasEllipsoids());
}
