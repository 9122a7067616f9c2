// The values the bond passes hand their programs, by model type and by the
// engine's drawing state.
#include "render/atoms_bonds/TQBondPassValues.h"

#include "structure/TQCrystal.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<TQCrystal> passValuesCrystal(int modelType)
{
    auto crystal = TQCrystal::create();
    crystal->setModelType(modelType);
    crystal->setMinBallRadius(0.8);
    crystal->setBondRadiusFrac(0.25);
    crystal->setStickRadiusFrac(0.5);
    crystal->setThinBondRadiusFrac(0.4);
    crystal->setBsSphereRadiusFrac(0.3);
    crystal->setMinBSSphereRadius(0.15);
    crystal->setAtomBondLineWidth(1.5);
    return crystal;
}

TEST(BondPassValues, RadiiAndScalesFollowTheModelType)
{
    struct Case {
        int modelType;
        float bondRadius, atomScale, minimumRadius, wireAtomScale, wireMinimumRadius;
    };
    // Bond radius 0.25 x 0.8, or the stick fraction 0.5 x 0.8 in the stick model.
    const Case cases[] = {
        {1, 0.2f, 0.3f, 0.15f, 0.3f, 0.15f},  // ball and stick
        {2, 0.2f, 0.3f, 0.15f, 0.3f, 0.15f},  // space filling
        {3, 0.2f, 0.3f, 0.0f, 0.3f, 0.0f},    // polyhedral: bonds meet the spheres unpadded
        {4, 0.2f, 0.3f, 0.15f, 0.0f, 0.0f},   // wire frame: lines meet bare centres
        {5, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f},    // stick
        {6, 0.2f, 1.0f, 0.1f, 0.3f, 0.1f},    // thermal ellipsoids
    };
    for (const Case &c : cases) {
        const auto values = TQBondPassValues::valuesForStructure(*passValuesCrystal(c.modelType));
        EXPECT_FLOAT_EQ(values.bondRadius, c.bondRadius) << "model " << c.modelType;
        EXPECT_FLOAT_EQ(values.atomScale, c.atomScale) << "model " << c.modelType;
        EXPECT_FLOAT_EQ(values.minimumRadius, c.minimumRadius) << "model " << c.modelType;
        EXPECT_FLOAT_EQ(values.wireAtomScale, c.wireAtomScale) << "model " << c.modelType;
        EXPECT_FLOAT_EQ(values.wireMinimumRadius, c.wireMinimumRadius) << "model " << c.modelType;
        // Dots: bond fraction x thin fraction x smallest ball.
        EXPECT_FLOAT_EQ(values.dotRadius, 0.25f * 0.4f * 0.8f) << "model " << c.modelType;
    }
}

TEST(BondPassValues, LineWidthsAndPixelSizesFollowTheDrawingState)
{
    const auto crystal = passValuesCrystal(1);
    TQBondPassValues::EngineState screen;
    screen.backingScaleFactor = 2.0f;
    screen.viewportWidth = 800;
    screen.viewportHeight = 400;
    EXPECT_FLOAT_EQ(TQBondPassValues::outlineLineWidth(*crystal, screen), 3.0f);
    EXPECT_FLOAT_EQ(TQBondPassValues::wireLineWidth(*crystal, screen), 3.0f);
    EXPECT_FLOAT_EQ(TQBondPassValues::outlinePixelSize(screen)[0], 1.0f / 800.0f);
    EXPECT_FLOAT_EQ(TQBondPassValues::outlinePixelSize(screen)[1], 1.0f / 400.0f);

    // Oversized frames change the outline pixel size, not the line widths.
    TQBondPassValues::EngineState oversized = screen;
    oversized.drawOversized = true;
    oversized.oversizeAmount = 2.0;
    EXPECT_FLOAT_EQ(TQBondPassValues::outlinePixelSize(oversized)[0], 2.0f / 800.0f);
    EXPECT_FLOAT_EQ(TQBondPassValues::outlineLineWidth(*crystal, oversized), 3.0f);

    // Exporting: the line bonds' width leaves out the backing scale, the
    // outlines' keeps it; pixels are the export tile's.
    TQBondPassValues::EngineState exporting = screen;
    exporting.exporting = true;
    exporting.exportScale = 4.0f;
    exporting.exportSectionWidth = 1000;
    exporting.exportSectionHeight = 500;
    EXPECT_FLOAT_EQ(TQBondPassValues::wireLineWidth(*crystal, exporting), 6.0f);
    EXPECT_FLOAT_EQ(TQBondPassValues::outlineLineWidth(*crystal, exporting), 12.0f);
    EXPECT_FLOAT_EQ(TQBondPassValues::outlinePixelSize(exporting)[0], 1.0f / 1000.0f);
    EXPECT_FLOAT_EQ(TQBondPassValues::outlinePixelSize(exporting)[1], 1.0f / 500.0f);

    // A view without a size yet gives zeros, not infinities.
    TQBondPassValues::EngineState empty;
    EXPECT_FLOAT_EQ(TQBondPassValues::outlinePixelSize(empty)[0], 0.0f);
}

} // namespace
