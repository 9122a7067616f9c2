// A view's engine stores the camera of each eye in the frame settings, from
// its viewport and the frame's scale, in both drawing paths.
#include "EnginePassTestSupport.h"

#include "structure/TQMolecule.h"

namespace {

constexpr int kCameraViewSize = 64;

class EngineCamera : public EnginePassTest
{
};

TEST_P(EngineCamera, ViewSetUpStoresTheProjectionHalfExtentsAndAspect)
{
    start(kCameraViewSize, 1.0);
    plotSpecs->setUsePerspective(false);
    plotSpecs->setViewDistance(20.0);
    auto molecule = TQMolecule::create();
    molecule->setMaxDim(8.0);

    engine->setViewForStructures({molecule});

    // 64 pixels at 10 pixels per Angstrom: 3.2 Angstrom each side.
    EXPECT_FLOAT_EQ(float(plotSpecs->viewport().width()), 3.2f);
    EXPECT_FLOAT_EQ(float(plotSpecs->viewport().height()), 3.2f);
    EXPECT_FLOAT_EQ(engine->aspectRatio(), 1.0f);
    const GLMatrix4 projection = plotSpecs->projectionMatrix();
    EXPECT_NEAR(projection.at(0, 0) * 3.2f, 1.0f, 1e-5f);
    EXPECT_NEAR(projection.at(2, 2), -1.0f / 24.0f, 1e-7f); // depth +-(20 + 8 / 2)
}

TEST_P(EngineCamera, SideBySideEyeIsHalfAsWideAndTurned)
{
    start(kCameraViewSize, 1.0);
    plotSpecs->setUsePerspective(false);
    plotSpecs->setViewDistance(20.0);
    engine->setViewForStructures({});
    const GLMatrix4 mono = plotSpecs->projectionMatrix();

    plotSpecs->setUseStereo(true);
    plotSpecs->setStereoMode(2);
    plotSpecs->setStereoRotation(2.0);
    engine->setViewForStructures({});
    const GLMatrix4 eye = plotSpecs->projectionMatrix();

    EXPECT_NEAR(eye.at(0, 0), 2.0f * mono.at(0, 0) * std::cos(float(2.0 * 0.0174532925199)), 1e-5f);
    EXPECT_FLOAT_EQ(eye.at(1, 1), mono.at(1, 1));
    EXPECT_FLOAT_EQ(float(plotSpecs->viewport().width()), 3.2f);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, EngineCamera, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);

} // namespace
