// A structure's molecular surface and datasets in its frame, queued through a
// recording sink.
#include "display/TQPlotSpecs.h"
#include "display/TQVolumetricDataset.h"
#include "foundation/TQAlerts.h"
#include "tests/structure/TQCrystalTestEnvironment.h"
#include "tests/support/TQRecordingStructureDrawSink.h"

#include <QCoreApplication>

#include <gtest/gtest.h>


namespace {

using DrawKind = TQStructureDrawCall::Kind;

// A drawing side that only exists: datasets then wait for completion.
class TQInertGraphicsVolume : public TQGraphicsVolumeInterface
{
public:
    void setCreator(const std::shared_ptr<TQPassContext> &) override {}
    std::shared_ptr<TQPassContext> creator() const override { return nullptr; }
    int32_t oversampleAmount() const override { return 1; }
    void alignVolume() override {}
    // Nothing is ever generated behind this interface. The first test needs just that: after
    // createGraphicsSurface a dataset has a drawing side and still reports that it needs
    // completing.
    void generatePointCloudFromRangeMin_toRangeMax(VectorRec, VectorRec) override {}
    void generateSurfaceAtThresholdMin_thresholdMax(float, float) override {}
};

class TQStructureSurfaceDrawingTest : public TQCrystalTestEnvironment
{
protected:
    void SetUp() override
    {
        TQCrystalTestEnvironment::SetUp();
        recorder = std::make_shared<TQRecordingStructureDrawSink>();
        // Alerts go into a list instead of to the user. The lambda captures this fixture, so the
        // earlier presenter has to be put back before the fixture is gone.
        previousPresenter = TQAlerts::setAlertPresenter(
            [this](const QString &message, const std::optional<QString> &) { alerts.append(message); });
        structure = TQStructure::create();
        structure->plotSpecs()->setUseDepthFading(false);
        structure->setModelType(1);
        // The surface starts switched off, so a test that wants one has to ask for it and the
        // others queue none.
        structure->setShowSurface(false);
    }
    void TearDown() override
    {
        // Delivers alerts still waiting in the event queue while the recording presenter is in
        // place; after the next line they would reach the restored one.
        QCoreApplication::processEvents();
        TQAlerts::setAlertPresenter(previousPresenter);
        recorder.reset();
        TQCrystalTestEnvironment::TearDown();
    }

    TQRecordingStructureDrawSink &sink() { return *recorder; }
    // Every call records into the same sink, so a test that draws twice clears it in between if it
    // wants to tell the frames apart.
    void draw() { structure->drawInView(*recorder); }

    std::shared_ptr<TQRecordingStructureDrawSink> recorder;
    std::shared_ptr<TQStructure> structure;
    QStringList alerts;
    TQAlerts::AlertPresenter previousPresenter;
};

TEST_F(TQStructureSurfaceDrawingTest, DatasetsAreCompletedWhenTheyNeedItAndQueuedWhenVisible)
{
    const TQGraphicsVolumeBuilder previous = TQVolumetricDataset::setGraphicsVolumeBuilder(
        [](const TQGraphicsVolumeRequest &) { return std::make_shared<TQInertGraphicsVolume>(); });
    auto shown = TQVolumetricDataset::create();
    auto hidden = TQVolumetricDataset::create();
    auto settled = TQVolumetricDataset::create();
    shown->createGraphicsSurface();
    hidden->createGraphicsSurface();
    hidden->setVisible(false);
    // The builder is shared by all datasets, so it is put back as soon as the two surfaces exist.
    // This comes before the first ASSERT, which would leave the test early on failure and keep the
    // stub installed for later tests.
    TQVolumetricDataset::setGraphicsVolumeBuilder(previous);
    ASSERT_TRUE(shown->needsCompleting());
    ASSERT_FALSE(settled->needsCompleting());
    structure->setAtoms(makeObjectArray<TQAtom>({atomAt(QStringLiteral("C"), 0, 0, 0)}));
    structure->setDatasets(makeObjectArray<TQVolumetricDataset>({shown, hidden, settled}));
    draw();
    // Completion goes by need and drawing by visibility. The hidden dataset is completed but not
    // queued for drawing, the settled one is drawn without completion, and the shown one appears
    // in both lists, in the order of the array.
    EXPECT_EQ(sink().itemsOfKind(DrawKind::DatasetCompletion),
              (std::vector<const void *>{shown.get(), hidden.get()}));
    EXPECT_EQ(sink().itemsOfKind(DrawKind::Dataset), (std::vector<const void *>{shown.get(), settled.get()}));
}

TEST_F(TQStructureSurfaceDrawingTest, TheSurfaceIsBuiltOnceColouredAndQueuedBeforeTheDatasets)
{
    auto atom = atomAt(QStringLiteral("C"), 0, 0, 0);
    atom->setRadius(1.0);
    structure->setAtoms(makeObjectArray<TQAtom>({atom}));
    auto dataset = TQVolumetricDataset::create();
    structure->setDatasets(makeObjectArray<TQVolumetricDataset>({dataset}));
    structure->setShowSurface(true);
    structure->setSurfaceType(1);
    structure->setSurfaceProbeRadius(1.0);
    structure->setSurfaceColorRec(ColorRec(0.25, 0.5, 0.75, 1.0));
    structure->setSurfaceOpacity(0.4);
    draw();
    const std::shared_ptr<TQVolumetricDataset> surface = structure->surfaceDataset();
    ASSERT_NE(surface, nullptr);
    // The surface comes first although the dataset was added to the structure before it existed.
    EXPECT_EQ(sink().itemsOfKind(DrawKind::Dataset), (std::vector<const void *>{surface.get(), dataset.get()}));
    EXPECT_EQ(sink().itemsOfKind(DrawKind::DatasetCompletion), std::vector<const void *>{surface.get()});
    // 0.75 × 255 = 191.25, which becomes 191 in the 8-bit channel.
    EXPECT_EQ(surface->minSurfaceColor()->blue(), 191);
    EXPECT_EQ(surface->maxSurfaceColor(), surface->minSurfaceColor());
    // The opacity comes from its own setting, not from the alpha of the surface colour, which is
    // 1.0 here.
    EXPECT_DOUBLE_EQ(surface->opacity(), 0.4);
    sink().clear();
    draw();
    EXPECT_EQ(structure->surfaceDataset(), surface) << "built once until a new surface is asked for";
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(TQStructureSurfaceDrawingTest, NoVisibleAtomQueuesNoSurfaceAndShowsNoAlert)
{
    auto atom = atomAt(QStringLiteral("C"), 0, 0, 0);
    atom->setVisible(false);
    structure->setAtoms(makeObjectArray<TQAtom>({atom}));
    structure->setShowSurface(true);
    draw();
    // An alert would arrive through the event loop, so the queue has to be emptied before the
    // empty list below proves anything.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sink().itemsOfKind(DrawKind::Dataset).empty());
    EXPECT_EQ(structure->surfaceDataset(), nullptr);
    // Having nothing to cover is not a failure: the setting stays on, so a surface can appear once
    // atoms are visible again.
    EXPECT_TRUE(structure->showSurface());
    EXPECT_TRUE(alerts.isEmpty());

    // Asked explicitly, the structure says why there is no surface.
    EXPECT_TRUE(structure->checkVisibleAtomsBeforeShowingSurface());
    EXPECT_EQ(alerts, QStringList{QStringLiteral("No atoms are visible!")});
    atom->setVisible(true);
    EXPECT_FALSE(structure->checkVisibleAtomsBeforeShowingSurface());
    structure->setShowSurface(false);
    atom->setVisible(false);
    // With the setting off there is nothing to warn about, even though no atom is visible, so the
    // count below stays at one.
    EXPECT_FALSE(structure->checkVisibleAtomsBeforeShowingSurface());
    EXPECT_EQ(alerts.size(), 1);
}

// The frame holds the engine's busy lock: the alert must wait until it ends.
TEST_F(TQStructureSurfaceDrawingTest, AFailedSurfaceSwitchesTheSettingOffAndAlertsAfterTheFrame)
{
    structure->setShowSurface(true);
    // Called directly, this stands for a build that fails during a frame. The setting changes at
    // once, while the alert waits for the event loop.
    structure->surfaceBuildFailed();
    EXPECT_FALSE(structure->showSurface());
    EXPECT_TRUE(alerts.isEmpty()) << "raised inside the frame";
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts, QStringList{TQStructure::surfaceFailureMessage()});
    EXPECT_EQ(TQStructure::surfaceFailureMessage(), QStringLiteral("Error creating surface!"));
    // Switched off, the next frame neither builds nor alerts again.
    structure->setAtoms(makeObjectArray<TQAtom>({atomAt(QStringLiteral("C"), 0, 0, 0)}));
    draw();
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(sink().itemsOfKind(DrawKind::Dataset).empty());
}

TEST_F(TQStructureSurfaceDrawingTest, SurfaceTypesChooseProbeAndRadii)
{
    struct Case {
        int32_t type;
        double radius;
        double probe;
        bool vanDerWaals;
        double interval;
    };
    // In these rows type 3 alone uses the given radius as the probe; the others get 0. Types 2 and
    // 3 take van der Waals radii. The sampling interval depends on the radius too: type 3 samples
    // at 0.125 for 1.0 and at 0.2 for 2.0.
    const Case cases[] = {{1, 1.0, 0.0, false, 0.125}, {2, 1.0, 0.0, true, 0.125}, {3, 1.0, 1.0, true, 0.125},
                          {3, 2.0, 2.0, true, 0.2}, {0, 3.0, 0.0, false, 0.2}};
    for (const Case &c : cases) {
        const TQStructure::SurfaceRequest request = TQStructure::surfaceRequestForType_probeRadius(c.type, c.radius);
        EXPECT_DOUBLE_EQ(request.probeRadius, c.probe) << c.type;
        EXPECT_EQ(request.useVanDerWaalsRadii, c.vanDerWaals) << c.type;
        EXPECT_DOUBLE_EQ(request.samplingInterval, c.interval) << c.type;
    }
}

} // namespace
