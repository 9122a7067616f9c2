// The bond programs built from the real stage files: every stage compiles
// under the prelude of each drawing path that uses it, and every program
// (the solid styles' forms compiled when first used among them) links in a
// view's engine.
#include "render/engine/TQProgramForms.h"
#include "tests/render/TQRenderTestSupport.h"
#include "render/frame/TQViewScene.h"

#include "tests/support/TQTestLogCapture.h"

#include <gtest/gtest.h>

namespace {

const QStringList kBondPrograms = {
    "bondRenderedSinglePlainShader", "bondRenderedSingleDualShader", "bondRenderedSingleMultiShader",
    "bondRenderedMultiPlainShader",  "bondCylinderSinglePlainShader", "bondCylinderSingleDualShader",
    "bondCylinderSingleMultiShader", "bondCylinderMultiPlainShader",  "wireSolidShader",
    "wireDashedShader",              "wireDottedShader",              "wireTwoToneShader",
    "wireBandedShader",              "bondOutlineShader",             "bondRingShader",
    "bondRenderedSphereShader",      "bondSphereShader",              "bondLabelShader"};

class BondPrograms : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothProfiles, BondPrograms, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Core320" : "Core410"; });

TEST_P(BondPrograms, EveryStageCompilesAndEveryProgramLinks)
{
    ScopedMasterEngine master(GetParam());
    ASSERT_NE(master.engine(), nullptr);
    TQTestLogCapture log;
    master.engine()->compileShaderPrograms();
    // Stage files of the bond family are the ones named after bonds, wires
    // and dotted bonds.
    const QStringList &lines = log.lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const bool bondStage = line.contains(QStringLiteral("/bond")) || line.contains(QStringLiteral("/wire")) ||
                               line.contains(QStringLiteral("/dottedBond"));
        // The compiler's info log follows the failure line.
        EXPECT_FALSE(bondStage && line.contains(QStringLiteral("Shader compilation failed")))
            << qPrintable(line) << "\n" << qPrintable(i + 1 < lines.size() ? lines[i + 1] : QString());
    }

    TestGraphView view(master.context());
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, GetParam());
    log.clear();
    for (const QString &program : kBondPrograms)
        EXPECT_NE(engine->setActiveShaderProgram(program), 0u) << qPrintable(program);
    // Each solid style's forms that read the records as built: pulled strips and ray casting.
    for (const QString &program : kBondPrograms.mid(0, 8)) {
        const QString strip = program.chopped(6) + QStringLiteral("StripShader");
        for (const QString &form : {TQProgramForms::pulledRecordsFormOf(strip), TQProgramForms::rayCastFormOf(strip)})
            EXPECT_NE(engine->setActiveShaderProgram(form), 0u) << qPrintable(form);
    }
    EXPECT_TRUE(log.lines().isEmpty()) << qPrintable(log.lines().join(QLatin1Char('\n')));
}

} // namespace
