#include "TQRenderTestSupport.h"

#include "platform/TQUserDefaults.h"
#include "render/engine/TQGraphicsProtoTFShader.h"

#include <gtest/gtest.h>

namespace {

const QString kUseLatestGraphics = QStringLiteral("UseLatestGraphics");

// Start-up from scratch, with its own settings, log and alert handler.
class MasterGraphicsStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TQMasterGraphics::discardMasterGraphics();
        TQMasterGraphics::setFatalAlertHandler([this](const QString &message, const QString &informativeText) {
            alerts.append(message + QLatin1Char('|') + informativeText);
        });
    }
    void TearDown() override
    {
        TQMasterGraphics::discardMasterGraphics();
        TQMasterGraphics::setFatalAlertHandler({});
        TQGraphicsEngine::setPixelFormatProvider({});
    }

    bool hasTransformFeedbackEntries() const
    {
        for (const auto &[name, entry] : TQGraphicsEngine::shaderPrograms()) {
            if (std::dynamic_pointer_cast<TQGraphicsProtoTFShader>(entry))
                return true;
        }
        return false;
    }

    ScopedUserDefaults defaults;
    ScopedLogCapture log;
    QStringList alerts;
};

TEST_F(MasterGraphicsStartup, The41PathPassesItsSelfTestHere)
{
    TQUserDefaults::standardUserDefaults().setBool(true, kUseLatestGraphics);
    ASSERT_TRUE(TQMasterGraphics::createMasterGraphicsEngine());
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_NE(TQMasterGraphics::masterContext(), nullptr);
    ASSERT_NE(TQMasterGraphics::masterEngine(), nullptr);
    EXPECT_FALSE(TQGraphicsEngine::use320Profile());
    EXPECT_TRUE(TQUserDefaults::standardUserDefaults().boolForKey(kUseLatestGraphics));
    EXPECT_FALSE(log.contains(QStringLiteral("Failed to reset glProfile to 3.2 Core")));
    EXPECT_NE(std::dynamic_pointer_cast<TQGraphicsProtoTFShader>(
                  TQGraphicsEngine::shaderPrograms().at(QStringLiteral("atomTFShader"))),
              nullptr);
}

TEST_F(MasterGraphicsStartup, AFailedSelfTestSwitchesToThe32PathForGood)
{
    ScopedShaderFolder folder;
    folder.writeStage(QStringLiteral("atomTFShader.vert"),
                      "layout(location = 0) in vec3 vPosition;\n"
                      "out float tfAlpha;\nout vec3 tfLocation;\nflat out int tfStyle;\nout mat3 tfAxes;\n"
                      "void main() { tfAlpha = 1.0; tfLocation = vec3(0.0); tfStyle = 0; tfAxes = mat3(1.0);"
                      " gl_Position = vec4(vPosition, 1.0); }\n");
    TQUserDefaults::standardUserDefaults().setBool(true, kUseLatestGraphics);

    ASSERT_TRUE(TQMasterGraphics::createMasterGraphicsEngine());
    EXPECT_TRUE(alerts.isEmpty());
    ASSERT_NE(TQMasterGraphics::masterEngine(), nullptr);
    EXPECT_TRUE(TQGraphicsEngine::use320Profile());
    EXPECT_TRUE(TQUserDefaults::standardUserDefaults().hasStoredValueForKey(kUseLatestGraphics));
    EXPECT_FALSE(TQUserDefaults::standardUserDefaults().boolForKey(kUseLatestGraphics));
    EXPECT_FALSE(hasTransformFeedbackEntries()) << "nothing is left over from the test";
    EXPECT_FALSE(TQGraphicsEngine::shaderPrograms().empty()) << "the 3.2 catalogue was compiled";
    // With "UseLatestGraphics" off a software renderer still gets list B
    // (4.1); the process draws with the 3.2 path all the same.
    const bool software = TQPixelFormat::isSoftwareRenderer(
        TQGraphicsEngine::choosePixelFormat(nullptr).value_or(TQPixelFormat{}).renderer);
    EXPECT_EQ(log.contains(QStringLiteral("Failed to reset glProfile to 3.2 Core")), software);
}

TEST_F(MasterGraphicsStartup, AnAccelerated32FormatGivesThe32PathWithoutTheSelfTest)
{
    TQGraphicsEngine::setPixelFormatProvider(&grantIgnoringAcceleration);
    ASSERT_TRUE(TQMasterGraphics::createMasterGraphicsEngine());
    EXPECT_TRUE(TQGraphicsEngine::use320Profile());
    EXPECT_FALSE(TQUserDefaults::standardUserDefaults().hasStoredValueForKey(kUseLatestGraphics));
    EXPECT_FALSE(hasTransformFeedbackEntries());
}

TEST_F(MasterGraphicsStartup, RunsOnce)
{
    ASSERT_TRUE(TQMasterGraphics::createMasterGraphicsEngine());
    const auto context = TQMasterGraphics::masterContext();
    const auto engine = TQMasterGraphics::masterEngine();
    const auto catalogue = TQGraphicsEngine::shaderPrograms();
    log.clear();

    TestGraphView view(context);
    auto viewEngine = TQGraphicsEngine::createWithGraphView_profile(&view, kTQProfile410Core);
    ASSERT_TRUE(TQMasterGraphics::createMasterGraphicsEngine());
    EXPECT_EQ(TQMasterGraphics::masterContext(), context);
    EXPECT_EQ(TQMasterGraphics::masterEngine(), engine);
    EXPECT_EQ(TQGraphicsEngine::shaderPrograms(), catalogue);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(MasterGraphicsStartup, WithoutAnyPixelFormatTheProgramStopsWithItsAlert)
{
    TQGraphicsEngine::setPixelFormatProvider([](const TQPixelFormatAttributes &) { return std::nullopt; });
    EXPECT_FALSE(TQMasterGraphics::createMasterGraphicsEngine());
    EXPECT_EQ(alerts, QStringList{QStringLiteral("No 3D Graphics Available!|Pavrolinsketh has failed to detect any "
                                                 "support for OpenGL graphics on this computer. The program will "
                                                 "now quit.")});
    EXPECT_EQ(TQMasterGraphics::masterContext(), nullptr);
    EXPECT_EQ(TQMasterGraphics::masterEngine(), nullptr);
    EXPECT_TRUE(TQGraphicsEngine::shaderPrograms().empty());
}

TEST(IntegratedGraphics, TheRendererNameMustSayIntelExactly)
{
    const std::pair<const char *, bool> cases[] = {
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
        {"Intel Iris Pro OpenGL Engine", true},
        {"intel hd graphics", false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"AMD Radeon Pro 560X OpenGL Engine", false},
        {"", false},
    };
    for (const auto &[renderer, integrated] : cases)
        EXPECT_EQ(TQMasterGraphics::isIntegratedRendererName(QString::fromLatin1(renderer)), integrated) << renderer;
}

} // namespace
