/*
 * Builds opacity vectors through each factory and reads the components back, then checks that the
 * setters replace them. Factories that take no opacity leave it at 0.0.
 */
#include "foundation/TQGraphicsOpacityVector.h"

#include <gtest/gtest.h>

namespace {

TEST(TQGraphicsOpacityVector, MadeFromVectorsAndColours)
{
    const auto fromColour = TQGraphicsOpacityVector::vectorWithTQColorRec({0.2, 0.4, 0.6, 0.5});
    EXPECT_EQ(fromColour->vec().x, 0.2);
    EXPECT_EQ(fromColour->vec().y, 0.4);
    EXPECT_EQ(fromColour->vec().z, 0.6);
    // The colour's alpha is not carried over.
    EXPECT_EQ(fromColour->opacity(), 0.0);

    const auto withOpacity = TQGraphicsOpacityVector::vectorWithTQColorRec_opacity({0.2, 0.4, 0.6, 0.5}, 0.75);
    EXPECT_EQ(withOpacity->opacity(), 0.75);

    const auto fromFloats = TQGraphicsOpacityVector::vectorWithX_Y_Z(0.1f, -2.0f, 3.5f);
    // 0.1f has no exact binary form, so the expected value is the float widened to double, not
    // 0.1. -2.0 and 3.5 are exact in both types.
    EXPECT_EQ(fromFloats->vec().x, double(0.1f));
    EXPECT_EQ(fromFloats->vec().y, -2.0);
    EXPECT_EQ(fromFloats->opacity(), 0.0);

    const auto fromVector = TQGraphicsOpacityVector::vectorWithVectorRec(vectorRecMake(1e-12, 2, 3));
    EXPECT_EQ(fromVector->vec().x, 1e-12);
    fromVector->setVec(vectorRecMake(4, 5, 6));
    fromVector->setOpacity(0.5);
    EXPECT_EQ(fromVector->vec().z, 6.0);
    EXPECT_EQ(fromVector->opacity(), 0.5);
}

} // namespace
