// The sphere, pie-chart, elbow-joint and vector programs built from the real
// stage files: every stage compiles under the prelude of each drawing path
// that uses it, and every program (and each sphere style's form for the
// opaque call) links in a view's engine.
#include "render/engine/TQProgramForms.h"
#include "tests/render/TQRenderTestSupport.h"

#include "tests/support/TQTestLogCapture.h"

#include "render/engine/TQGraphicsDeferredProtoShader.h"
#include "render/frame/TQViewScene.h"
#include "render/engine/TQShaderCatalogue.h"

#include <gtest/gtest.h>

namespace {

// The order counts: the first 24 names are the sphere styles, cut out below with mid(0, 24), and
// the last six are not. A new sphere style goes in before atomRenderedPieChartShader, and the 24
// has to grow with it, or the opaque-form checks miss a style.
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

// The sphere styles' programs (one point per atom, shaped in the fragment stage).
const QStringList kSphereStylePrograms = kAtomPrograms.mid(0, 24);

std::shared_ptr<TQGraphicsProtoShader> catalogueEntry(const QString &name)
{
    const auto found = TQShaderCatalogue::shaderPrograms().find(name);
    return found != TQShaderCatalogue::shaderPrograms().end() ? found->second : nullptr;
}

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
    // No result of the compile call is looked at here; stage failures are found in the log, so the
    // capture has to start before it.
    TQTestLogCapture log;
    master.engine()->compileShaderPrograms();
    // A line counts only if it has the failure message and ends with one of the known files, so
    // failures in other programs' stages do not fail this loop.
    for (const QString &line : log.lines()) {
        for (const QString &stage : kStageFiles)
            EXPECT_FALSE(line.contains(QStringLiteral("Shader compilation failed")) && line.endsWith(stage))
                << qPrintable(line);
        // Fragment files carry the program's name plus .frag. Styles whose stages wait for their
        // first link leave nothing to find here; the links further down cover them.
        for (const QString &program : kAtomPrograms)
            EXPECT_FALSE(line.contains(QStringLiteral("Shader compilation failed")) &&
                         line.endsWith(program + QStringLiteral(".frag")))
                << qPrintable(line);
    }

    TestGraphView view(master.context());
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, GetParam());
    // Lines from the first compile are dropped, as the last check wants an empty log: from here on
    // even a line that reports no failure makes the test fail.
    log.clear();
    for (const QString &program : kAtomPrograms)
        EXPECT_NE(engine->setActiveShaderProgram(program), 0u) << qPrintable(program);
    // With the 30 programs above this makes 54 links.
    for (const QString &style : kSphereStylePrograms)
        EXPECT_NE(engine->setActiveShaderProgram(TQProgramForms::opaqueCallFormOf(style)), 0u) << qPrintable(style);
    EXPECT_TRUE(log.lines().isEmpty()) << qPrintable(log.lines().join(QLatin1Char('\n')));
}

// Each sphere style has two forms: the opaque call's, without the peel
// look-up, and the peeled layers', with it; each is compiled only when a view
// first links it.
TEST_P(AtomSpherePrograms, TheOpaqueFormHasNoPeelLookUpAndThePeeledFormIsCompiledOnFirstUse)
{
    ScopedMasterEngine master(GetParam());
    ASSERT_NE(master.engine(), nullptr);
    master.engine()->compileShaderPrograms();
    TestGraphView view(master.context());
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, GetParam());
    // The steps in the loop depend on their order: the peeled form must be seen uncompiled, then
    // the opaque form linked, then the peeled one requested, because making a form active is what
    // sets off its compile.
    for (const QString &style : kSphereStylePrograms) {
        // The cast gives null both for a missing entry and for one that is not deferred, so either
        // stops the test.
        const auto peeled = std::dynamic_pointer_cast<TQGraphicsDeferredProtoShader>(catalogueEntry(style));
        ASSERT_NE(peeled, nullptr) << qPrintable(style);
        EXPECT_FALSE(peeled->stagesCompiled()) << qPrintable(style);
        const auto opaque = catalogueEntry(TQProgramForms::opaqueCallFormOf(style));
        ASSERT_NE(opaque, nullptr) << qPrintable(style);

        const GLuint opaqueProgram = engine->setActiveShaderProgram(TQProgramForms::opaqueCallFormOf(style));
        ASSERT_NE(opaqueProgram, 0u) << qPrintable(style);
        EXPECT_EQ(opaque->shaderStages().size(), 3u) << qPrintable(style);
        // -1 means that the linked program has no active uniform of that name. A uniform that is
        // declared but unused can give -1 too, so these checks are about what the program really
        // reads.
        EXPECT_EQ(glGetUniformLocation(opaqueProgram, "depthMinima"), -1) << qPrintable(style);
        EXPECT_EQ(glGetUniformLocation(opaqueProgram, "isTransparent"), -1) << qPrintable(style);
        // Linking the opaque form must not bring in the peeled one; a view that never peels is
        // then spared that compile.
        EXPECT_FALSE(peeled->stagesCompiled()) << qPrintable(style);

        const GLuint peeledProgram = engine->setActiveShaderProgram(style);
        ASSERT_NE(peeledProgram, 0u) << qPrintable(style);
        EXPECT_TRUE(peeled->stagesCompiled()) << qPrintable(style);
        EXPECT_NE(glGetUniformLocation(peeledProgram, "depthMinima"), -1) << qPrintable(style);
        EXPECT_NE(glGetUniformLocation(peeledProgram, "isTransparent"), -1) << qPrintable(style);
    }
    glUseProgram(0);
}

} // namespace
