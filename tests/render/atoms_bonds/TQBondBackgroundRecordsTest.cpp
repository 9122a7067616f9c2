// Solid bond records written on worker threads while the frame goes on: the
// same bytes and batches as the records written before processing returns,
// and a build left unfinished (a new collection, a structure released, the
// manager torn down) is waited for, never drawn half-written.
#include "model/TQBond.h"
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "structure/TQCrystal.h"
#include "tests/render/TQGLErrorWatch.h"
#include "tests/render/atoms_bonds/BondedCubicGridFixture.h"
#include "tests/render/engine/EnginePassTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Styles of cylinders, multiple lines, segments and striations (with their
// outlines), dealt out of order so the builder sorts them.
constexpr int kBackgroundStyles[] = {9, 15, 13, 3, 12, 16, 10, 9, 25, 20};

class BondBackgroundRecordsGL : public EnginePassTest
{
protected:
    void SetUp() override
    {
        start(16, 1.0);
        crystal = TQCrystal::create();
        crystal->setVisible(true);
        crystal->setModelType(1);
        crystal->setPlotSpecs(plotSpecs);
        crystal->setBsSphereRadiusFrac(0.3);
        crystal->setMinBSSphereRadius(0.12);
        crystal->setBondRadiusFrac(0.2);
        crystal->setThinBondRadiusFrac(0.5);
        // Some forty thousand bonds: many chunks on every core.
        fillBondedCubicGrid(*crystal, 24);
        restyle(0);
    }
    void TearDown() override
    {
        crystal.reset();
        EnginePassTest::TearDown();
    }

    void restyle(std::size_t shift)
    {
        const auto &bonds = *crystal->bonds();
        for (std::size_t i = 0; i < bonds.size(); ++i) {
            bonds[i]->setStyle(kBackgroundStyles[(i + shift) % std::size(kBackgroundStyles)]);
            bonds[i]->setRadius(0.05 + 0.01 * double((i * 7 + shift) % 5));
        }
    }

    void queue(TQGraphicsBondsManager &manager)
    {
        manager.clearDrawLists();
        for (const auto &bond : *crystal->bonds())
            manager.drawBond_forStructure(bond, *crystal);
    }

    // What a holder shows the passes, read back from the GL.
    struct Built {
        std::vector<BondInstanceRec> records;
        std::vector<BondOutlineInstanceRec> outlines;
        std::vector<TQGraphicsBondRenderRec> opaque, transparent;
        float largestRadius = 0.0f;
        bool inStyleOrder = false;
    };
    template <typename Record>
    static std::vector<Record> readBack(GLuint buffer, std::size_t count)
    {
        std::vector<Record> records(count);
        if (count == 0)
            return records;
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, GLsizeiptr(count * sizeof(Record)), records.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return records;
    }
    static Built builtOf(const TQGraphicsBondsManager &manager)
    {
        EXPECT_EQ(manager.allBuffers().size(), 1u);
        if (manager.allBuffers().empty())
            return {};
        const TQGraphicsBondBuffers &holder = *manager.allBuffers().front();
        EXPECT_FALSE(holder.isFillingRecords());
        return Built{readBack<BondInstanceRec>(holder.bondDataBufferOne(), holder.total()),
                     readBack<BondOutlineInstanceRec>(holder.bondOutlineDataBufferOne(), holder.totalOutlines()),
                     holder.opaqueShaderTable(),
                     holder.transparentShaderTable(),
                     holder.largestBondRadius(),
                     holder.isBuiltInStyleOrder()};
    }
    static void expectSame(const Built &background, const Built &serial)
    {
        ASSERT_FALSE(serial.records.empty());
        ASSERT_FALSE(serial.outlines.empty());
        ASSERT_EQ(background.records.size(), serial.records.size());
        ASSERT_EQ(background.outlines.size(), serial.outlines.size());
        EXPECT_EQ(std::memcmp(background.records.data(), serial.records.data(),
                              serial.records.size() * sizeof(BondInstanceRec)),
                  0);
        EXPECT_EQ(std::memcmp(background.outlines.data(), serial.outlines.data(),
                              serial.outlines.size() * sizeof(BondOutlineInstanceRec)),
                  0);
        EXPECT_EQ(background.opaque, serial.opaque);
        EXPECT_EQ(background.transparent, serial.transparent);
        EXPECT_EQ(background.largestRadius, serial.largestRadius);
        EXPECT_EQ(background.inStyleOrder, serial.inStyleOrder);
    }

    // The records of the crystal as they stand, written before processing
    // returns.
    Built serialBuild()
    {
        const auto serial = TQGraphicsBondsManager::create();
        queue(*serial);
        serial->processBondLists();
        return builtOf(*serial);
    }

    std::shared_ptr<TQCrystal> crystal;
};

TEST_P(BondBackgroundRecordsGL, RecordsWrittenInTheBackgroundAreThoseWrittenAtOnce)
{
    TQGLErrorWatch watch;
    const Built serial = serialBuild();
    EXPECT_GT(serial.opaque.size(), 5u);

    const auto manager = TQGraphicsBondsManager::create();
    queue(*manager);
    manager->processBondListsInBackground();
    expectSame(builtOf(*manager), serial);
    EXPECT_EQ(manager->buildCounts().solid, 1);

    // The frame's own processing takes the same way.
    queue(*manager);
    restyle(3);
    queue(*manager);
    manager->processDrawListsWithGraphicsEngine(*engine);
    expectSame(builtOf(*manager), serialBuild());
    EXPECT_EQ(manager->buildCounts().solid, 2);
}

// Whatever comes before the first look at the holders finds the writing done
// (or waits for it): nothing half-written is kept or drawn, and the GL reports
// no error.
TEST_P(BondBackgroundRecordsGL, AnUnfinishedBuildIsWaitedForByWhateverComesNext)
{
    struct Case {
        const char *name;
        std::function<void(std::shared_ptr<TQGraphicsBondsManager> &)> next;
        // Holders the manager keeps afterwards, and whether the crystal's
        // records are those of the restyled bonds.
        std::size_t holders;
        bool restyled;
    };
    const Case cases[] = {
        {"a new collection of other looks",
         [this](std::shared_ptr<TQGraphicsBondsManager> &manager) {
             restyle(5);
             queue(*manager);
             manager->processBondListsInBackground();
         },
         1, true},
        {"the structure released",
         [this](std::shared_ptr<TQGraphicsBondsManager> &manager) {
             manager->releaseStructure(*crystal);
         },
         0, false},
        {"the lists cleared for a preview",
         [](std::shared_ptr<TQGraphicsBondsManager> &manager) {
             manager->clearDrawListsForPreviews();
         },
         0, false},
        {"the opaque pass",
         [this](std::shared_ptr<TQGraphicsBondsManager> &manager) {
             manager->drawOpaqueWithGraphicsEngine(*engine);
         },
         1, false},
        {"the manager torn down and released",
         [](std::shared_ptr<TQGraphicsBondsManager> &manager) {
             manager->teardown();
             manager.reset();
         },
         0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQGLErrorWatch watch;
        restyle(0);
        const Built first = serialBuild();
        auto manager = TQGraphicsBondsManager::create();
        queue(*manager);
        manager->processBondListsInBackground();
        c.next(manager);
        if (!manager)
            continue;
        ASSERT_EQ(manager->allBuffers().size(), c.holders);
        if (c.holders > 0)
            expectSame(builtOf(*manager), c.restyled ? serialBuild() : first);
    }
    restyle(0);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, BondBackgroundRecordsGL, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);

} // namespace
