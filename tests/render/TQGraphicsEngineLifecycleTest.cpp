/*
 * Checks how an engine comes into being: which ways of making one are refused, what GL state a
 * per-view engine starts with, which pixel format list wins and whether the transform-feedback
 * self-test lets a master engine exist. The format tests swap the provider behind
 * choosePixelFormat for a lambda that records each list it is asked for. The self-test cases go
 * through ScopedMasterEngine and read the outcome from its engine pointer and the shared shader
 * catalogue. Settings, provider and catalogue are reached through static calls, so fixtures and
 * scope objects redirect or clear them around a test.
 */
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPixelFormatChoice.h"
#include "TQRenderTestSupport.h"

#include "platform/TQInternalInconsistency.h"
#include "platform/TQUserDefaults.h"
#include "render/engine/TQBusyLock.h"
#include "render/engine/TQRendererInfo.h"
#include "render/engine/TQShaderCatalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GraphicsEngineLifecycle, ThePlainInitialiserIsRefused)
{
    TQGraphicsEngine engine;
    // A try block instead of EXPECT_THROW, because the reason text is compared as well as the
    // exception type.
    try {
        engine.init();
        ADD_FAILURE() << "init did not throw";
    } catch (const TQInternalInconsistency &error) {
        EXPECT_EQ(error.reason(), QStringLiteral("Do not call 'init' on TQGraphicsEngine - use initWithGraphView: instead"));
    }
}

TEST(GraphicsEngineLifecycle, APerViewEngineSetsUpItsContextAndLeavesTheLockFree)
{
    TestGraphView view{nullptr};
    auto engine = TQGraphicsEngine::createWithGraphView_profile(&view, kTQProfile410Core);
    EXPECT_EQ(engine->context(), view.graphicsContext());
    EXPECT_EQ(engine->graphView(), &view);
    // Creation ends with the lock free and no engine active, so whoever uses the engine next has
    // to take the lock first.
    EXPECT_FALSE(TQBusyLock::sharedLock().isHeld());
    EXPECT_EQ(TQGraphicsEngine::activeEngine(), nullptr);

    // The glGet calls below read from whichever context is current, so the test stops here if that
    // is not the view's.
    ASSERT_EQ(QOpenGLContext::currentContext(), view.graphicsContext()->openGLContext());
    GLint viewportDimensions[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportDimensions);
    // The engine reports half the driver's limit in each direction: a driver limit of 16384 by
    // 16384 gives 8192 by 8192.
    EXPECT_EQ(engine->maxViewportSize(), (std::array<int, 2>{viewportDimensions[0] / 2, viewportDimensions[1] / 2}));
    EXPECT_EQ(engine->ABufferLayers(), 9);
    EXPECT_EQ(engine->colorMask(), (std::array<bool, 3>{true, true, true}));
    // A new GL context has depth testing off and compares with GL_LESS, so both depth checks show
    // state that the engine set itself.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint depthFunction = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    EXPECT_EQ(depthFunction, GL_LEQUAL);
}

TEST(GraphicsEngineLifecycle, AViewWithoutItsContextIsACallerError)
{
    // Only the null context matters to this test; the other overrides are there because the
    // interface needs them to be instantiated.
    class NoContextView : public TQGraphViewInterface
    {
    public:
        std::shared_ptr<TQGraphicsContext> graphicsContext() const override { return nullptr; }
        double scale() const override { return 0.0; }
        std::shared_ptr<TQGraphicsEngine> graphicsEngine() const override { return nullptr; }
        double backingScaleFactor() const override { return 1.0; }
        unsigned windowFramebuffer() const override { return 0; }
        void swapBuffers() override {}
        ColorRec hiliteColor() const override { return ColorRec(1.0, 1.0, 1.0, 1.0); }
    } view;
    EXPECT_THROW(TQGraphicsEngine::createWithGraphView_profile(&view, kTQProfile410Core), TQInternalInconsistency);
    EXPECT_THROW(TQGraphicsEngine::createWithGraphView_profile(nullptr, kTQProfile410Core), TQInternalInconsistency);
}

// Which lists are tried, in order, and which profile wins.
struct FormatChoice {
    bool useLatestGraphics;
    // Letters of the lists the provider accepts, in no particular order; empty means it refuses
    // every request.
    std::string granted;
    // Letters in the order they must be requested, ending with the granted one, or with the last
    // candidate when none is granted.
    std::string tried;
    int profile;
};

// Turns a request back into its letter by comparing it with the four known lists. A request that
// matches none gives '?', which no expected string contains, so the test fails.
char listLetter(const TQPixelFormatAttributes &attributes)
{
    if (attributes == TQPixelFormatAttributes::listA())
        return 'A';
    if (attributes == TQPixelFormatAttributes::listB())
        return 'B';
    if (attributes == TQPixelFormatAttributes::listC())
        return 'C';
    if (attributes == TQPixelFormatAttributes::listD())
        return 'D';
    return '?';
}

class PixelFormatChoice : public ::testing::TestWithParam<FormatChoice>
{
protected:
    // The lambda installed by the test refers to locals of the test body, so it must not stay
    // installed once the body has returned.
    void TearDown() override { TQPixelFormatChoice::setPixelFormatProvider({}); }
    ScopedUserDefaults defaults;
};

TEST_P(PixelFormatChoice, TriesTheListsInOrderUntilOneIsGranted)
{
    const FormatChoice choice = GetParam();
    TQUserDefaults::standardUserDefaults().setBool(choice.useLatestGraphics, QStringLiteral("UseLatestGraphics"));
    std::string tried;
    TQPixelFormatChoice::setPixelFormatProvider([&](const TQPixelFormatAttributes &attributes) -> std::optional<TQPixelFormat> {
        const char letter = listLetter(attributes);
        // Recorded before the decision, so refused lists appear in the trace too.
        tried += letter;
        if (choice.granted.find(letter) == std::string::npos)
            return std::nullopt;
        // The format carries the profile of the list that asked for it, which lets the test tell a
        // win by B (4.1) from one by C or D (3.2).
        return TQPixelFormat{attributes.surfaceFormat(), attributes.profile, QStringLiteral("test renderer")};
    });

    int profile = -1;
    const std::optional<TQPixelFormat> format = TQPixelFormatChoice::choosePixelFormat(&profile);
    EXPECT_EQ(tried, choice.tried);
    EXPECT_EQ(profile, choice.profile);
    EXPECT_EQ(format.has_value(), choice.profile != kTQProfileNone);
}

// With the preference off the order is C, B, D and A is not asked for even when it would be
// granted; with it on, A goes in front. For example, off with B and D granted: C is refused, B is
// granted, the trace is "CB" and the profile is 4.1.
INSTANTIATE_TEST_SUITE_P(
    PreferenceOffAndOn, PixelFormatChoice,
    ::testing::Values(FormatChoice{false, "ABCD", "C", kTQProfile320Core}, FormatChoice{false, "BD", "CB", kTQProfile410Core},
                      FormatChoice{false, "D", "CBD", kTQProfile320Core}, FormatChoice{false, "", "CBD", kTQProfileNone},
                      FormatChoice{true, "ABCD", "A", kTQProfile410Core}, FormatChoice{true, "BCD", "AC", kTQProfile320Core},
                      FormatChoice{true, "BD", "ACB", kTQProfile410Core}, FormatChoice{true, "", "ACBD", kTQProfileNone}),
    [](const auto &info) {
        const FormatChoice &choice = info.param;
        return std::string(choice.useLatestGraphics ? "LatestOn" : "LatestOff") + "_Granted" +
               (choice.granted.empty() ? std::string("None") : choice.granted);
    });

TEST(PixelFormatOnThisMachine, ASoftwareRendererIsNotAccelerated)
{
    // No provider is installed here, so the real platform answers; the fresh store leaves the
    // preference unset.
    ScopedUserDefaults defaults;
    int profile = kTQProfileNone;
    const std::optional<TQPixelFormat> format = TQPixelFormatChoice::choosePixelFormat(&profile);
    ASSERT_TRUE(format.has_value());
    // Without an accelerated renderer list C fails and list B grants 4.1.
    const int expected = TQRendererInfo::isSoftwareRenderer(format->renderer) ? kTQProfile410Core : kTQProfile320Core;
    EXPECT_EQ(profile, expected) << qPrintable(format->renderer);
    // The expected profile above depends on this classification, so it is pinned with fixed names
    // as well.
    EXPECT_TRUE(TQRendererInfo::isSoftwareRenderer(QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)")));
    EXPECT_FALSE(TQRendererInfo::isSoftwareRenderer(QStringLiteral("Mesa Intel(R) UHD Graphics 620")));
}

TEST(TransformFeedbackSelfTest, PassesOnThisRenderer)
{
    ScopedMasterEngine master(kTQProfile410Core);
    ASSERT_NE(master.engine(), nullptr);
    EXPECT_FALSE(TQDrawingPath::use320Profile());
    EXPECT_TRUE(TQShaderCatalogue::shaderPrograms().empty()) << "the test's entry is gone";
    // The self-test has to give back its own buffers and framebuffers, leaving the new master
    // engine with none in use.
    EXPECT_TRUE(master.engine()->glNames().buffersInUse().empty());
    EXPECT_TRUE(master.engine()->glNames().framebuffersInUse().empty());
    EXPECT_GT(TQDrawingPath::maximum3DTextureSize(), 0);
}

TEST(TransformFeedbackSelfTest, FailsWhenTheCapturedLocationIsZero)
{
    // The folder must be in place before the master engine is made, since making the engine runs
    // the self-test with the stage found there.
    ScopedShaderFolder folder;
    folder.writeStage(QStringLiteral("atomTFShader.vert"), zeroLocationTransformFeedbackStage());
    ScopedMasterEngine master(kTQProfile410Core);
    // A failed self-test shows as a null engine, not as an exception.
    EXPECT_EQ(master.engine(), nullptr);
    EXPECT_TRUE(TQShaderCatalogue::shaderPrograms().empty());
}

} // namespace
