/*
 * Tests an atom site on its own and in pairs: labels, interpolation, merging, distances, copies,
 * text form and archiving. Most inputs come from a builder that varies only x and the label, which
 * keeps the periodic arithmetic to one axis. The recurring rule is that fractional coordinates
 * repeat with period 1, so a partner site is first taken at its nearest image, even if that lies
 * outside the 0 to 1 range. The thermal ellipsoid is optional and is followed through each
 * operation, both present and absent.
 */
#include "TQModelTestEnvironment.h"

#include "foundation/MatrixMath.h"
#include "model/TQAnisotropicThermalEllipsoid.h"
#include "model/TQSite.h"
#include "model/TQThermalEllipsoidUij.h"
#include "platform/TQCodingClass.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <gtest/gtest.h>

namespace {

using TQSiteTest = TQModelTestEnvironment;

// Setting the label does not touch the occupants, so a site called Fe1 still holds the default
// Si1.0, as the description test shows.
std::shared_ptr<TQSite> siteAt(double x, const char *label = "Fe1")
{
    auto site = TQSite::create();
    site->setLabel(QLatin1String(label));
    site->setFracCoordinates(VectorRec(x, 0.5, 0.5));
    return site;
}

} // namespace

TEST_F(TQSiteTest, NewSiteHasSiliconAndNoElementLookUp)
{
    auto site = TQSite::create();
    EXPECT_EQ(site->occupancyString(), QStringLiteral("Si1.0"));
    EXPECT_EQ(site->label(), QStringLiteral("Label"));
    EXPECT_EQ(site->color().red, 1.0);
    EXPECT_EQ(site->radius(), 1.0);
    EXPECT_EQ(site->numInCell(), 0);
    EXPECT_FALSE(site->thermalEllipsoid());

    auto listed = std::make_shared<TQSite>();
    listed->initWithX_y_z_label_occupants_multiplicity(
        0.1, 0.2, 0.3, QStringLiteral("O1"),
        std::make_shared<TQOccupantList>(TQOccupantList{TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("O"), 1.0)}), 4);
    EXPECT_EQ(listed->numInCell(), 4);
    EXPECT_EQ(listed->polyStyle(), 1);
    // The expected value is the float 1.40f widened to double. It differs from the double 1.40 by
    // far more than EXPECT_DOUBLE_EQ tolerates, so the cast has to stay.
    EXPECT_DOUBLE_EQ(listed->radius(), double(1.40f));
}

// A bare element symbol gets the atom number appended and its case corrected, so "FE" with 7
// becomes "Fe7". A number of 0 leaves the label untouched, even in lower case, and "O2a", which
// already carries a digit, is kept as it is.
TEST_F(TQSiteTest, LabelsFromSiteLabelsAndAtomNumbers)
{
    const struct {
        const char *label;
        qint64 number;
        const char *expected;
    } cases[] = {{"o", 3, "O3"}, {"o", 0, "o"}, {"O2a", 3, "O2a"}, {"FE", 7, "Fe7"}};
    for (const auto &c : cases) {
        auto site = TQSite::createWithLabel_occupancy_coordinates_atomID(QLatin1String(c.label), 0.75,
                                                                         VectorRec(0.1, 0.2, 0.3), c.number);
        EXPECT_EQ(site->label(), QLatin1String(c.expected)) << c.label;
        EXPECT_EQ(site->occupants()->front()->occupancy(), 0.75);
        EXPECT_EQ(site->fracCoordinates().y, 0.2);
    }
}

// From a at 0.95 the nearest image of b is 1.05, not 0.05, so the midpoint is 1.0 and not 0.5. The
// result is not wrapped back into the cell.
TEST_F(TQSiteTest, InterpolationCrossesTheCellFaceToTheNearestImage)
{
    auto a = siteAt(0.95);
    auto b = siteAt(0.05);
    a->setThermalEllipsoid(TQThermalEllipsoid::createWithUiso(0.02));
    b->setThermalEllipsoid(TQAnisotropicThermalEllipsoid::create());
    a->setSigmaFrac(VectorRec(0.002, 0, 0));
    a->setNumInCell(4);

    auto between = TQSite::createWithSiteA_siteB_fractionA(a.get(), b.get(), 0.5);
    ASSERT_TRUE(between);
    EXPECT_NEAR(between->fracCoordinates().x, 1.0, 1e-15);
    EXPECT_EQ(between->fracCoordinates().y, 0.5);
    // Uncertainties are weighted like the coordinates: 0.5 * 0.002 + 0.5 * 0 = 0.001.
    EXPECT_DOUBLE_EQ(between->sigmaFrac().x, 0.001);
    EXPECT_EQ(between->numInCell(), 4);
    ASSERT_TRUE(between->thermalEllipsoid());
    // Mixing an isotropic with an anisotropic ellipsoid gives an isotropic one, so only the Uiso
    // value is carried over.
    EXPECT_FALSE(between->thermalEllipsoid()->isAnisotropic());
    EXPECT_DOUBLE_EQ(between->thermalEllipsoid()->uIso(), 0.06);

    // Site A fixes the image, so swapping the arguments moves the midpoint by a whole cell: 0.05
    // and -0.05 average to 0.0.
    auto back = TQSite::createWithSiteA_siteB_fractionA(b.get(), a.get(), 0.5);
    EXPECT_NEAR(back->fracCoordinates().x, 0.0, 1e-15);
    EXPECT_FALSE(TQSite::createWithSiteA_siteB_fractionA(a.get(), nullptr, 0.5));
    // One missing ellipsoid is enough to leave the result without any, whereas a null site makes
    // the whole call return null.
    b->setThermalEllipsoid(nullptr);
    EXPECT_FALSE(TQSite::createWithSiteA_siteB_fractionA(a.get(), b.get(), 0.5)->thermalEllipsoid());
}

// The first site is the reference. The second moves from 0.05 to 1.05, the image nearest to 0.9,
// and the mean is (0.9 + 1.05) / 2 = 0.975.
TEST_F(TQSiteTest, MergingMovesLaterSitesNextToTheFirst)
{
    auto first = siteAt(0.9, "Fe1");
    auto second = siteAt(0.05, "Fe2");
    auto merged = TQSite::createWithArrayOfSites({first, second});
    ASSERT_TRUE(merged);
    EXPECT_DOUBLE_EQ(merged->fracCoordinates().x, 0.975);
    // Merging changes its inputs: the shifted coordinate is written back to the caller's site.
    // Pass copies if the originals must keep their positions.
    EXPECT_DOUBLE_EQ(second->fracCoordinates().x, 1.05);
    EXPECT_EQ(merged->label(), QStringLiteral("Fe1+Fe2"));
    EXPECT_EQ(merged->numInCell(), 0);
    EXPECT_FALSE(TQSite::createWithArrayOfSites({}));
}

// Through the cell face the sites are 0.04 apart, which is 0.4 along an edge of 10. Within one
// cell the gap would be 0.96, or 9.6. Both directions are checked because the neighbour lies on
// opposite sides.
TEST_F(TQSiteTest, DistanceOverNeighbouringCells)
{
    auto a = siteAt(0.02);
    auto b = siteAt(0.98);
    const MatrixRec cell = matrixMake(10, 0, 0, 0, 10, 0, 0, 0, 10);
    EXPECT_NEAR(a->distanceToSite_withOrientationMatrix(b.get(), cell), 0.4, 1e-12);
    EXPECT_NEAR(b->distanceToSite_withOrientationMatrix(a.get(), cell), 0.4, 1e-12);
}

TEST_F(TQSiteTest, CopiesOwnTheirEllipsoid)
{
    auto site = siteAt(0.1);
    site->setThermalEllipsoid(TQThermalEllipsoidUij::createWithUij(matrixMake(0.01, 0, 0, 0, 0.02, 0, 0, 0, 0.03)));
    site->setCoordNum(6);
    auto copy = std::dynamic_pointer_cast<TQSite>(site->copyWithZone());
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->thermalEllipsoid());
    // Comparing the pointers shows that the ellipsoid is cloned and not shared, and the class name
    // that the clone keeps its concrete type.
    EXPECT_NE(copy->thermalEllipsoid(), site->thermalEllipsoid());
    EXPECT_EQ(copy->thermalEllipsoid()->codingClassName(), QStringLiteral("TQThermalEllipsoidUij"));
    EXPECT_EQ(copy->coordNum(), 6);
    EXPECT_EQ(copy->label(), QStringLiteral("Fe1"));

    // A nil label becomes "Site", not the "Label" of a newly created site. A nil ellipsoid is
    // simply removed, while the numeric coordNum has no nil form and throws.
    copy->setNilValueForKey(QStringLiteral("label"));
    EXPECT_EQ(copy->label(), QStringLiteral("Site"));
    copy->setNilValueForKey(QStringLiteral("thermalEllipsoid"));
    EXPECT_FALSE(copy->thermalEllipsoid());
    EXPECT_ANY_THROW(copy->setNilValueForKey(QStringLiteral("coordNum")));
}

TEST_F(TQSiteTest, DescriptionNamesLabelOccupancyPositionAndEllipsoid)
{
    auto site = siteAt(0.25);
    site->setNumInCell(8);
    site->setThermalEllipsoid(TQThermalEllipsoid::createWithUiso(0.0125));
    EXPECT_EQ(site->description(), QStringLiteral("'Fe1' (Si1.0) at { 0.25000, 0.50000, 0.50000} m=8; adp=Isotropic "
                                                  "Thermal Ellipsoid, Uiso =   0.0125; polyStyle = 15"));
}

TEST_F(TQSiteTest, ArchiveRoundTripWithOccupantsAndAnAnisotropicEllipsoid)
{
    auto site = siteAt(0.125, "M1");
    site->setOccupants(std::make_shared<TQOccupantList>(
        TQOccupantList{TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Fe"), 0.6),
                       TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Mg"), 0.4)}));
    site->setSigmaFrac(VectorRec(0.001, 0.002, 0.003));
    site->setNumInCell(4);
    site->setCoordNum(6);
    // The arguments are the three diagonal terms, then 12, 13 and 23, so 0.002 comes back as both
    // m13 and m31. Uiso is set separately and does not disturb these terms.
    auto ellipsoid = TQAnisotropicThermalEllipsoid::createWithBetaij(symmetricMatrixMake(0.01, 0.02, 0.03, 0.001, 0.002, 0.003));
    ellipsoid->setUIso(0.015);
    site->setThermalEllipsoid(ellipsoid);

    // The allowed classes come from TQSite::codingClasses(), which has to cover the nested
    // occupants and the ellipsoid subclass as well as the site, or the decoding would fail.
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQSite>(TQKeyedArchiver::archivedDataWithRootObject(site),
                                                                      TQSite::codingClasses());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->label(), QStringLiteral("M1"));
    EXPECT_EQ(decoded->occupancyString(), QStringLiteral("Fe0.6 Mg0.4"));
    EXPECT_EQ(decoded->sigmaFrac().z, 0.003);
    EXPECT_EQ(decoded->numInCell(), 4);
    EXPECT_EQ(decoded->coordNum(), 6);
    auto decodedEllipsoid = std::dynamic_pointer_cast<TQAnisotropicThermalEllipsoid>(decoded->thermalEllipsoid());
    ASSERT_TRUE(decodedEllipsoid);
    EXPECT_EQ(decodedEllipsoid->uIso(), 0.015);
    EXPECT_EQ(decodedEllipsoid->bAni().m13, 0.002);
    EXPECT_EQ(decodedEllipsoid->bAni().m31, 0.002);

    // Without an ellipsoid the site decodes without one.
    auto plain = TQKeyedUnarchiver::unarchivedObjectOfClass<TQSite>(
        TQKeyedArchiver::archivedDataWithRootObject(siteAt(0.5)), TQSite::codingClasses());
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->thermalEllipsoid());
}
