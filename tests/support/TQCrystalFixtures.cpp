/*
 * Turns plain specifications into crystals. makeTestCrystal sets the cell, computes what derives
 * from it, closes the generators into the operator list and adds the sites built by makeTestSite.
 * The named crystals pass their constants through that one path, and spinel then adds its origin
 * setting, which the specification has no field for.
 */
#include "tests/support/TQCrystalFixtures.h"

#include "model/TQSite.h"
#include "model/TQSiteOccupant.h"
#include "tests/support/TQSymmetryGroupClosure.h"

std::shared_ptr<TQSite> makeTestSite(const TQTestSiteSpec &spec)
{
    auto occupants = std::make_shared<TQOccupantList>();
    occupants->push_back(TQSiteOccupant::createWithSymbol_occupancy(spec.element, 1.0));
    auto site = std::make_shared<TQSite>();
    // The specification carries no multiplicity, so 0 is passed.
    site->initWithX_y_z_label_occupants_multiplicity(spec.position.x, spec.position.y, spec.position.z, spec.label,
                                                     std::move(occupants), 0);
    return site;
}

std::shared_ptr<TQCrystal> makeTestCrystal(const TQTestCrystalSpec &spec)
{
    std::shared_ptr<TQCrystal> crystal = TQCrystal::create();
    crystal->setA(spec.a);
    crystal->setB(spec.b);
    crystal->setC(spec.c);
    crystal->setAlpha(spec.alpha);
    crystal->setBeta(spec.beta);
    crystal->setGamma(spec.gamma);
    // The derived cell quantities come after all six cell constants are set, so that they describe
    // this cell and not the one a new crystal starts with.
    crystal->calculateReciprocalCell();
    crystal->calculateMetricTensor();
    crystal->setSpaceGroupSymbol(spec.spaceGroupSymbol);
    crystal->setLtyp(spec.latticeLetter);
    crystal->setGeps(makeObjectArray(symmetryOperatorsClosingGenerators(spec.generators)));
    // Sites keep the order of the specification, so a test can tell them apart by position.
    TQObjectArray<TQSite> sites;
    for (const TQTestSiteSpec &siteSpec : spec.sites)
        sites.push_back(makeTestSite(siteSpec));
    crystal->setSites(makeObjectArray(std::move(sites)));
    return crystal;
}

std::shared_ptr<TQCrystal> makeRockSaltCrystal()
{
    // The values fill the specification by position, in the order its fields are declared. Half
    // the cell edge, 5.6401 / 2 = 2.82005, is the shortest Na to Cl distance.
    return makeTestCrystal({5.6401, 5.6401, 5.6401, 90.0, 90.0, 90.0, QStringLiteral("F m -3 m"), 'F',
                            TQSpaceGroupGenerators::fm3m(),
                            {{QStringLiteral("Na"), QStringLiteral("Na"), VectorRec(0.0, 0.0, 0.0)},
                             {QStringLiteral("Cl"), QStringLiteral("Cl"), VectorRec(0.5, 0.5, 0.5)}}});
}

std::shared_ptr<TQCrystal> makeRutileCrystal()
{
    // The oxygen at x,x,0 lies 0.30478 * sqrt(2) * 4.5937, about 1.980, from the Ti at the origin.
    return makeTestCrystal({4.5937, 4.5937, 2.9587, 90.0, 90.0, 90.0, QStringLiteral("P 42/m n m"), 'P',
                            TQSpaceGroupGenerators::p42mnm(),
                            {{QStringLiteral("Ti"), QStringLiteral("Ti"), VectorRec(0.0, 0.0, 0.0)},
                             {QStringLiteral("O"), QStringLiteral("O"), VectorRec(0.30478, 0.30478, 0.0)}}});
}

std::shared_ptr<TQCrystal> makeSpinelCrystal()
{
    std::shared_ptr<TQCrystal> crystal =
        makeTestCrystal({8.0832, 8.0832, 8.0832, 90.0, 90.0, 90.0, QStringLiteral("F d -3 m"), 'F',
                         TQSpaceGroupGenerators::fd3mOriginChoice1(),
                         {{QStringLiteral("Mg"), QStringLiteral("Mg"), VectorRec(0.125, 0.125, 0.125)},
                          {QStringLiteral("Al"), QStringLiteral("Al"), VectorRec(0.5, 0.5, 0.5)},
                          {QStringLiteral("O"), QStringLiteral("O"), VectorRec(0.2624, 0.2624, 0.2624)}}});
    // Choice and shift belong together: a coordinate of 0.2624 from the choice 2 origin is 0.2624
    // + 0.125 = 0.3874 from the choice 1 origin, where the operators apply. Likewise Mg goes from
    // 0.125 to 0.25.
    crystal->setOriginChoice(2);
    crystal->setOriginShift(VectorRec(0.125, 0.125, 0.125));
    return crystal;
}
