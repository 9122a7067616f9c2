// The sphere, pie-chart, elbow-joint and vector programs built from the real
// stage files: every stage compiles under the prelude of each drawing path
// that uses it, and every program links in a view's engine.
#include "tests/render/TQRenderTestSupport.h"

#include "tests/support/TQTestLogCapture.h"

#include <gtest/gtest.h>

namespace {

const QStringList kAtomPrograms = {
    "atomRenderedBeachballShader", "atomRenderedTwoToneShader", "atomRenderedShader",
    "atomRenderedTranslucentShader", "atomTwoToneShader", "atomFilledBeachballShader",
    "atomPlainWhiteShader", "atomPlainBlackShader", "atomHollowShader",
    "atomHollowEquatorialShader", "atomHollowDashedShader", "atomHollowStripedShader",
    "atomHollowHatchedShader", "atomFilledShader", "atomFilledEquatorialShader",
    "atomFilledInsetShader", "atomRandomFillShader", "atomFilledSmileyShader",
    "atomFilledFrownyShader", "atomFilledVacancyShader", "atomHollowVacancyShader",
    "atomHollowDashedVacancyShader", "atomFilledFuzzyShader", "atomRenderedFuzzyShader",
    "atomRenderedPieChartShader", "atomFilledPieChartShader", "elbowRenderedShader",
    "elbowFilledShader", "atomVectorShader", "atomShader"};

// Stage files of these programs, whose compile failures would be logged by path.
const QStringList kStageFiles = {"atomShader320.vert", "atomShader.vert", "atomShader.geom",
                                 "elbowJointShader.geom", "atomMultiColoredShader320.vert",
                                 "atomMultiColoredShader.vert", "atomMultiColoredShader.geom",
                                 "atomVector320Shader.vert", "atomVectorShader.vert",
                                 "atomVectorShader.geom", "atomVectorShader.frag"};

class AtomSpherePrograms : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothProfiles, AtomSpherePrograms, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Core320" : "Core410"; });

TEST_P(AtomSpherePrograms, EveryStageCompilesAndEveryProgramLinks)
{
    ScopedMasterEngine master(GetParam());
    ASSERT_NE(master.engine(), nullptr);
    TQTestLogCapture log;
    master.engine()->compileShaderPrograms();
    for (const QString &line : log.lines()) {
        for (const QString &stage : kStageFiles)
            EXPECT_FALSE(line.contains(QStringLiteral("Shader compilation failed")) && line.endsWith(stage))
                << qPrintable(line);
        for (const QString &program : kAtomPrograms)
            EXPECT_FALSE(line.contains(QStringLiteral("Shader compilation failed")) &&
                         line.endsWith(program + QStringLiteral(".frag")))
                << qPrintable(line);
    }

    TestGraphView view(master.context());
    auto engine = TQGraphicsEngine::createWithGraphView_profile(&view, GetParam());
    log.clear();
    for (const QString &program : kAtomPrograms)
        EXPECT_NE(engine->setActiveShaderProgram(program), 0u) << qPrintable(program);
    EXPECT_TRUE(log.lines().isEmpty()) << qPrintable(log.lines().join(QLatin1Char('\n')));
}

} // namespace
