#include "../TQRenderTestSupport.h"
#include "../TQTestGraphView.h"

#include "platform/TQLog.h"

#include <gtest/gtest.h>

namespace {

class CompositeStages : public ::testing::TestWithParam<int>
{
};

// The composite, down-sampling and texture-to-screen programs compile and link
// from the program's own stage files under each path's prelude.
TEST_P(CompositeStages, LinkUnderThePreludeOfEachPath)
{
    ScopedMasterEngine master{GetParam()};
    ASSERT_NE(master.engine(), nullptr);
    QStringList log;
    const TQLog::Sink previous = TQLog::setProcessLogSink([&log](const QString &line) { log.append(line); });
    master.engine()->compileShaderPrograms();
    TQTestGraphView view{master.context(), 8, 8};
    auto engine = TQGraphicsEngine::createWithGraphView_profile(&view, 0);
    for (const char *name : {"transparencyCompositeShader", "transparencyCompositeArrayShader", "aaShader",
                             "textureToScreenShader"}) {
        EXPECT_NE(engine->setActiveShaderProgram(QString::fromLatin1(name)), 0u) << name;
        for (const QString &line : log)
            EXPECT_FALSE(line.contains(QLatin1String(name))) << line.toStdString();
    }
    TQLog::setProcessLogSink(previous);
    engine.reset();
}

INSTANTIATE_TEST_SUITE_P(BothPaths, CompositeStages, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Path32" : "Path41"; });

} // namespace
