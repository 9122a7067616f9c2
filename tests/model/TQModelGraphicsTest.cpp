// Model objects hand their graphics-library work to the renderer's installed
// implementation, and do nothing without one.
#include "foundation/MatrixMath.h"
#include "model/TQCrystalAxes.h"
#include "model/TQLatticePlane.h"
#include "model/TQModelGraphics.h"

#include <gtest/gtest.h>

namespace {

// Stands in for a renderer by keeping the arguments of the latest draw call and counting discard
// requests. The initial null pointer and zero count double as proof that no call arrived.
class RecordingModelGraphics : public TQModelGraphics
{
public:
    void drawAxes_atPlotCentre_orientationMatrix_scale_greyscale(const TQCrystalAxes &axes, VectorRec plotCentre,
                                                                const MatrixRec &orientation, float scale,
                                                                bool greyscale) override
    {
        // Keeps the address rather than a copy, so a test can check identity. It may be compared
        // only while the caller's axes still exist.
        drawnAxes = &axes;
        centre = plotCentre;
        drawnOrientation = orientation;
        drawnScale = scale;
        drawnGreyscale = greyscale;
    }
    void discardPendingErrors() override { ++discards; }

    const TQCrystalAxes *drawnAxes = nullptr;
    VectorRec centre{};
    MatrixRec drawnOrientation{};
    float drawnScale = 0;
    bool drawnGreyscale = false;
    int discards = 0;
};

class TQModelGraphicsTest : public ::testing::Test
{
protected:
    // The installed implementation outlives a single test, so the one replaced is kept for
    // TearDown to put back.
    void SetUp() override { previous = TQModelGraphics::install(recorder); }
    void TearDown() override { TQModelGraphics::install(previous); }

    std::shared_ptr<RecordingModelGraphics> recorder = std::make_shared<RecordingModelGraphics>();
    std::shared_ptr<TQModelGraphics> previous;
};

TEST_F(TQModelGraphicsTest, AxesPassThemselvesAndTheirArgumentsToTheRenderer)
{
    TQCrystalAxes axes;
    // The fourth argument lands in m[1][0] as -1 while m[0][1] is 1, so a transposed matrix would
    // fail the check below.
    const MatrixRec orientation = matrixMake(0, 1, 0, -1, 0, 0, 0, 0, 1);
    axes.drawAtPlotCentre_orientationMatrix_scale_greyscale(VectorRec(1, 2, 3), orientation, 0.5f, true);
    EXPECT_EQ(recorder->drawnAxes, &axes);
    EXPECT_EQ(recorder->centre.y, 2.0);
    EXPECT_EQ(recorder->drawnOrientation.m[1][0], -1.0);
    EXPECT_EQ(recorder->drawnScale, 0.5f);
    EXPECT_TRUE(recorder->drawnGreyscale);
}

TEST_F(TQModelGraphicsTest, LatticePlanesAskTheRendererToDiscardErrors)
{
    TQLatticePlane().checkGLError();
    EXPECT_EQ(recorder->discards, 1);
}

TEST_F(TQModelGraphicsTest, NothingHappensWithoutAnInstalledRenderer)
{
    // Replaces the recorder that SetUp installed. The fixture still owns it, so its untouched
    // fields can be read afterwards.
    TQModelGraphics::install(nullptr);
    TQCrystalAxes().drawAtPlotCentre_orientationMatrix_scale_greyscale(VectorRec(), matrixIdentity(), 1.0f, false);
    TQLatticePlane().checkGLError();
    EXPECT_EQ(recorder->drawnAxes, nullptr);
    EXPECT_EQ(recorder->discards, 0);
}

} // namespace
