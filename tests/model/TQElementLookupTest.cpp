// The element table as code without a reference to the elements controller
// asks it: the installed controller's answers, or an empty table's.
#include "model/TQElementLookup.h"

#include "TQModelTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using TQElementLookupTest = TQModelTestEnvironment;

// The installed controller is taken away first, so each answer below comes from the lookup's own
// fallback.
TEST_F(TQElementLookupTest, WithoutAControllerTheAnswersAreThoseOfAnEmptyTable)
{
    TQElementLookup::setElementsController(nullptr);
    // The value -7.0 is a marker: finding it unchanged after the call shows that the radius is
    // left alone when there is no controller to supply one.
    double radius = -7.0;
    EXPECT_FALSE(TQElementLookup::colorForElement_radius(QStringLiteral("O"), &radius).isValid());
    EXPECT_EQ(radius, -7.0);
    EXPECT_FALSE(TQElementLookup::colorForElement(QStringLiteral("O")).isValid());
    // A radius of 1.0 is also what a controller gives for an unknown symbol, so callers meet one
    // fallback value in both situations.
    EXPECT_EQ(TQElementLookup::radiusForElement(QStringLiteral("O")), 1.0);
    EXPECT_EQ(TQElementLookup::vanDerWaalsRadiusForElement(QStringLiteral("O")), 1.0);
    EXPECT_TRUE(TQElementLookup::elementSymbols().isEmpty());
    EXPECT_TRUE(TQElementLookup::elementTableColors().isEmpty());
    // The result is an empty optional, not an empty dictionary, so a caller has to test it before
    // reading colours.
    EXPECT_FALSE(TQElementLookup::dictionaryOfCPKColorsForSymbols({QStringLiteral("O")}).has_value());
    EXPECT_FALSE(TQElementLookup::dictionaryOfTQColorsForSymbols({QStringLiteral("O")}).has_value());
}

TEST_F(TQElementLookupTest, WithAControllerEveryQuestionGetsItsAnswer)
{
    // The expected values are taken from this same instance, so the test holds whatever table is
    // loaded; the shared pointer keeps it alive meanwhile.
    const std::shared_ptr<TQElementsController> controller = TQElementLookup::elementsController();
    ASSERT_NE(controller, nullptr);
    double radius = 0.0;
    const QColor color = TQElementLookup::colorForElement_radius(QStringLiteral("O"), &radius);
    double expectedRadius = 0.0;
    EXPECT_EQ(color, controller->colorForElement_radius(QStringLiteral("O"), &expectedRadius));
    EXPECT_TRUE(color.isValid());
    EXPECT_EQ(radius, expectedRadius);
    EXPECT_EQ(TQElementLookup::radiusForElement(QStringLiteral("Na")), controller->radiusForElement(QStringLiteral("Na")));
    EXPECT_EQ(TQElementLookup::vanDerWaalsRadiusForElement(QStringLiteral("Na")),
              controller->vanDerWaalsRadiusForElement(QStringLiteral("Na")));
    EXPECT_EQ(TQElementLookup::elementSymbols(), controller->elementSymbols());
    // Two empty lists would also compare equal, so this makes sure that a filled table was
    // compared.
    EXPECT_FALSE(TQElementLookup::elementSymbols().isEmpty());
    EXPECT_EQ(TQElementLookup::dictionaryOfCPKColorsForSymbols({QStringLiteral("O")}),
              controller->dictionaryOfCPKColorsForSymbols({QStringLiteral("O")}));
}

} // namespace
