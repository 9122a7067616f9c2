/*
 * Checks the start-up that makes the master context and engine and settles whether the process
 * draws by the 4.1 or the 3.2 path. The outcome depends on the "UseLatestGraphics" setting, the
 * pixel format granted and the transform-feedback self-test. Tests steer these through isolated
 * settings, a format provider and a replaced shader stage, then read the drawing path, stored
 * setting, catalogue, log and alerts. The master graphics belongs to the whole process and is made
 * only once, so the fixture releases it around each test.
 */
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQPixelFormatChoice.h"
#include "TQRenderTestSupport.h"

#include "tests/support/TQAlertCapture.h"
#include "tests/support/TQTestLogCapture.h"

#include "render/frame/TQMasterGraphics.h"
#include "platform/TQUserDefaults.h"
#include "render/engine/TQGraphicsProtoTFShader.h"
#include "render/engine/TQRendererInfo.h"
#include "render/frame/TQViewScene.h"
#include "render/engine/TQShaderCatalogue.h"

#include <gtest/gtest.h>

namespace {

const QString kUseLatestGraphics = QStringLiteral("UseLatestGraphics");

// Start-up from scratch, with its own settings and log; alerts are answered.
class MasterGraphicsStartup : public ::testing::Test
{
protected:
    // Without this, a master left by an earlier test would make the creation call return early and
    // skip the start-up under test.
    void SetUp() override { TQMasterGraphics::releaseMasterGraphics(); }
    // The isolated settings and the captures are members, so they are still in place while the
    // master is released.
    void TearDown() override
    {
        TQMasterGraphics::releaseMasterGraphics();
        TQPixelFormatChoice::setPixelFormatProvider({});
    }

    bool hasTransformFeedbackEntries() const
    {
        for (const auto &[name, entry] : TQShaderCatalogue::shaderPrograms()) {
            // Recognised by class, not by name, so a transform-feedback entry under any key is
            // found.
            if (std::dynamic_pointer_cast<TQGraphicsProtoTFShader>(entry))
                return true;
        }
        return false;
    }

    ScopedUserDefaults defaults;
    TQTestLogCapture log;
    TQAlertCapture alerts;
};

TEST_F(MasterGraphicsStartup, The41PathPassesItsSelfTestHere)
{
    // With the setting on, list A is asked for first, which leads to the 4.1 path and its
    // self-test.
    TQUserDefaults::standardUserDefaults().setBool(true, kUseLatestGraphics);
    ASSERT_TRUE(TQMasterGraphics::createMasterGraphicsEngine());
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_NE(TQMasterGraphics::masterContext(), nullptr);
    ASSERT_NE(TQMasterGraphics::masterGraphicsEngine(), nullptr);
    EXPECT_FALSE(TQDrawingPath::use320Profile());
    EXPECT_TRUE(TQUserDefaults::standardUserDefaults().boolForKey(kUseLatestGraphics));
    EXPECT_FALSE(log.contains(QStringLiteral("Failed to reset glProfile to 3.2 Core")));
    // at() throws when the entry is missing, which fails the test too; the cast then checks that
    // the entry is of the transform-feedback kind.
    EXPECT_NE(std::dynamic_pointer_cast<TQGraphicsProtoTFShader>(
                  TQShaderCatalogue::shaderPrograms().at(QStringLiteral("atomTFShader"))),
              nullptr);
}

TEST_F(MasterGraphicsStartup, AFailedSelfTestSwitchesToThe32PathForGood)
{
    ScopedShaderFolder folder;
    // The stage captures a zero location, so the self-test fails although the context itself is a
    // good 4.1 one.
    folder.writeStage(QStringLiteral("atomTFShader.vert"), zeroLocationTransformFeedbackStage());
    TQUserDefaults::standardUserDefaults().setBool(true, kUseLatestGraphics);

    ASSERT_TRUE(TQMasterGraphics::createMasterGraphicsEngine());
    EXPECT_TRUE(alerts.alerts().isEmpty());
    ASSERT_NE(TQMasterGraphics::masterGraphicsEngine(), nullptr);
    EXPECT_TRUE(TQDrawingPath::use320Profile());
    // Both checks are needed: a setting that was never stored could also read as false, but here
    // the off value must have been written, so that the next start goes straight to the 3.2 path.
    EXPECT_TRUE(TQUserDefaults::standardUserDefaults().hasStoredValueForKey(kUseLatestGraphics));
    EXPECT_FALSE(TQUserDefaults::standardUserDefaults().boolForKey(kUseLatestGraphics));
    EXPECT_FALSE(hasTransformFeedbackEntries()) << "nothing is left over from the test";
    EXPECT_FALSE(TQShaderCatalogue::shaderPrograms().empty()) << "the 3.2 catalogue was compiled";
    // With "UseLatestGraphics" off a software renderer still gets list B
    // (4.1); the process draws with the 3.2 path all the same.
    const bool software = TQRendererInfo::isSoftwareRenderer(
        TQPixelFormatChoice::choosePixelFormat(nullptr).value_or(TQPixelFormat{}).renderer);
    // After the failure the format is chosen again with the setting off. An accelerated renderer
    // gets list C, a 3.2 profile, and nothing is logged; a software renderer is refused C, gets
    // 4.1 from list B, and the message appears.
    EXPECT_EQ(log.contains(QStringLiteral("Failed to reset glProfile to 3.2 Core")), software);
}

TEST_F(MasterGraphicsStartup, AnAccelerated32FormatGivesThe32PathWithoutTheSelfTest)
{
    // The provider drops the demand for acceleration, so list C, the first one tried with the
    // setting unset, is granted on a software renderer as well.
    TQPixelFormatChoice::setPixelFormatProvider(&grantIgnoringAcceleration);
    ASSERT_TRUE(TQMasterGraphics::createMasterGraphicsEngine());
    EXPECT_TRUE(TQDrawingPath::use320Profile());
    // Reaching the 3.2 path by the format alone must not store a choice, unlike a failed
    // self-test.
    EXPECT_FALSE(TQUserDefaults::standardUserDefaults().hasStoredValueForKey(kUseLatestGraphics));
    EXPECT_FALSE(hasTransformFeedbackEntries());
}

TEST_F(MasterGraphicsStartup, TheMasterContextJoinsTheGroupOfTheGLWidgets)
{
    ASSERT_TRUE(TQMasterGraphics::createMasterGraphicsEngine());
    // Qt provides this context only if sharing between contexts was switched on for the
    // application; without it there is no group to join.
    ASSERT_NE(QOpenGLContext::globalShareContext(), nullptr);
    EXPECT_TRUE(QOpenGLContext::areSharing(TQMasterGraphics::masterContext()->openGLContext(),
                                           QOpenGLContext::globalShareContext()));
}

TEST_F(MasterGraphicsStartup, RunsOnce)
{
    ASSERT_TRUE(TQMasterGraphics::createMasterGraphicsEngine());
    const auto context = TQMasterGraphics::masterContext();
    const auto engine = TQMasterGraphics::masterGraphicsEngine();
    // A copy of the map, not a reference, so the later comparison would notice entries added,
    // removed or replaced by the second call.
    const auto catalogue = TQShaderCatalogue::shaderPrograms();
    // Drops the lines of the first start-up, so the empty log at the end speaks only for what
    // follows.
    log.clear();

    TestGraphView view(context);
    // An engine for a view comes in between, to show that it does not take the master's place or
    // touch the catalogue.
    auto viewEngine = TQViewScene::createEngineWithGraphView_profile(&view, kTQProfile410Core);
    ASSERT_TRUE(TQMasterGraphics::createMasterGraphicsEngine());
    EXPECT_EQ(TQMasterGraphics::masterContext(), context);
    EXPECT_EQ(TQMasterGraphics::masterGraphicsEngine(), engine);
    EXPECT_EQ(TQShaderCatalogue::shaderPrograms(), catalogue);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(MasterGraphicsStartup, WithoutAnyPixelFormatTheProgramStopsWithItsAlert)
{
    // Refusing every list leaves no format at all, which is the one case here that ends in an
    // alert.
    TQPixelFormatChoice::setPixelFormatProvider([](const TQPixelFormatAttributes &) { return std::nullopt; });
    EXPECT_FALSE(TQMasterGraphics::createMasterGraphicsEngine());
    // The capture joins title and text with '|'. The creation call itself only reports false and
    // leaves context and engine null.
    EXPECT_EQ(alerts.alerts(), QStringList{QStringLiteral("No 3D Graphics Available!|Pavrolinsketh has failed to detect any "
                                                 "support for OpenGL graphics on this computer. The program will "
                                                 "now quit.")});
    EXPECT_EQ(TQMasterGraphics::masterContext(), nullptr);
    EXPECT_EQ(TQMasterGraphics::masterGraphicsEngine(), nullptr);
    EXPECT_TRUE(TQShaderCatalogue::shaderPrograms().empty());
}

TEST(IntegratedGraphics, TheRendererNameMustSayIntelExactly)
{
    // The match is on part of the name and is case-sensitive: "Mesa Intel(R)" and "Intel Iris"
    // count, "intel hd" does not, nor does an empty name.
    const std::pair<const char *, bool> cases[] = {
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
        {"Intel Iris Pro OpenGL Engine", true},
        {"intel hd graphics", false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"AMD Radeon Pro 560X OpenGL Engine", false},
        {"", false},
    };
    for (const auto &[renderer, integrated] : cases)
        EXPECT_EQ(TQRendererInfo::isIntegratedRendererName(QString::fromLatin1(renderer)), integrated) << renderer;
}

} // namespace
