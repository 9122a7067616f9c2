/*
 * Checks how named shader programs are catalogued, compiled and linked under two profiles, using a
 * folder of small stage files and the exact lines that get logged. The fixture writes the files,
 * creates a master engine and has it fill the catalogue, which is reached through static calls;
 * the tests then look entries up by name and link them through view engines of their own. An
 * entry's stage list is empty until its first link, so a test activates a program before it looks
 * at stage ids. Two plain tests at the end need no fixture: one expects an exception when the
 * constants files are gone, the other compares error texts.
 */
#include "render/engine/TQGLChecks.h"
#include "TQRenderTestSupport.h"

#include "tests/support/TQTestLogCapture.h"

#include "platform/TQInternalInconsistency.h"
#include "render/engine/TQGraphicsProtoTFShader.h"
#include "render/engine/TQGraphicsShader.h"
#include "render/engine/TQTransformFeedbackVaryings.h"
#include "render/frame/TQViewScene.h"
#include "render/engine/TQShaderCatalogue.h"

#include <gtest/gtest.h>

namespace {

const QStringList kTransformFeedbackPrograms = {"atomTFShader", "bondTFShader", "atomLabelTFShader",
                                                "atomVectorTFShader", "dottedBondTFShader", "bondOutlineTFShader"};

// Passes each point through unchanged; one vertex out per point is all that max_vertices = 1
// allows. There is no #version line because the constants file is put in front of the stage.
QByteArray pointGeometryStage()
{
    return "layout(points) in;\nlayout(points, max_vertices = 1) out;\n"
           "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); EndPrimitive(); }\n";
}

// A name that is not in the catalogue gives null, which lets a test tell an entry that was left
// out from one that is present but has no stages yet.
std::shared_ptr<TQGraphicsProtoShader> entry(const QString &name)
{
    const auto found = TQShaderCatalogue::shaderPrograms().find(name);
    return found != TQShaderCatalogue::shaderPrograms().end() ? found->second : nullptr;
}

// A shader folder with a few stage sets, the master engine of one profile and
// its catalogue, and the log of the compilation.
class ShaderCatalogue : public ::testing::TestWithParam<int>
{
protected:
    // The files are written before the engine exists, so they are in place whenever a stage is
    // read. A fatal assertion in here keeps the test body from running, so tests use the master
    // without checking it again.
    void SetUp() override
    {
        folder.copyRealStage(QStringLiteral("atomTFShader.vert"));
        folder.writeStage(QStringLiteral("axesShader.vert"), minimalVertexStage());
        folder.writeStage(QStringLiteral("axesShader.frag"), minimalFragmentStage());
        // Written without a matching .frag, so that one stage of backgroundShader compiles and the
        // other has no source.
        folder.writeStage(QStringLiteral("backgroundShader.vert"), minimalVertexStage());
        // The only file of axisLabelShader, and one that cannot compile, so the entry's stage list
        // ends up as a single zero.
        folder.writeStage(QStringLiteral("axisLabelShader.frag"), "void main() { this is not GLSL }\n");
        // The vertex stage exists only under the 320 name. The 3.2 path finds three stages for the
        // label program, while the 4.1 path, which looks for atomLabelShader files alone, finds
        // two.
        folder.writeStage(QStringLiteral("atomLabelShader320.vert"), minimalVertexStage());
        folder.writeStage(QStringLiteral("atomLabelShader.geom"), pointGeometryStage());
        folder.writeStage(QStringLiteral("atomLabelShader.frag"), minimalFragmentStage());
        master = std::make_unique<ScopedMasterEngine>(GetParam());
        ASSERT_NE(master->engine(), nullptr);
        // Drops whatever engine creation logged, so the counts in the tests start with
        // compileShaderPrograms.
        log.clear();
        master->engine()->compileShaderPrograms();
    }

    // Members are destroyed in reverse order: the master engine goes first, then the log, and the
    // folder last, so the stage files outlast the engine.
    ScopedShaderFolder folder;
    TQTestLogCapture log;
    std::unique_ptr<ScopedMasterEngine> master;
};

// The generated names become part of the test names, which may hold only letters, digits and
// underscores, so the profile is spelled out as a word.
INSTANTIATE_TEST_SUITE_P(BothProfiles, ShaderCatalogue, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Core320" : "Core410"; });

TEST_P(ShaderCatalogue, AnEntryWithoutStageFilesIsLoggedAndLeftOut)
{
    // The count compares whole lines, so one extra character in the message or a second report of
    // the same entry fails the test.
    EXPECT_EQ(log.lines().count(QStringLiteral("Source code for shader 'aaShader' does not exist!")), 1);
    EXPECT_EQ(entry(QStringLiteral("aaShader")), nullptr);

    const auto axes = entry(QStringLiteral("axesShader"));
    ASSERT_NE(axes, nullptr);
    TestGraphView view(master->context());
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, GetParam());
    EXPECT_NE(engine->setActiveShaderProgram(QStringLiteral("axesShader")), 0u);
    // Fatal on purpose: the two lines below index the list, which would be out of range if a stage
    // were absent. Both ids are still non-zero after a successful link, unlike those of a failed
    // one.
    ASSERT_EQ(axes->shaderStages().size(), 2u);
    EXPECT_NE(axes->shaderStages()[0], 0u);
    EXPECT_NE(axes->shaderStages()[1], 0u);
}

// Start-up compiles no stage: an entry compiles its files at the first link of
// a program of it, and whatever fails is reported then, as it would have been
// at start-up.
TEST_P(ShaderCatalogue, StagesAreCompiledAtTheFirstLinkOfTheirProgram)
{
    for (const auto &[name, catalogued] : TQShaderCatalogue::shaderPrograms())
        EXPECT_TRUE(catalogued->shaderStages().empty()) << qPrintable(name);
    // The missing .frag must not have been noticed yet, since compileShaderPrograms only lists
    // entries and reads no fragment source for this one.
    EXPECT_FALSE(log.contains(QStringLiteral("Null source for shader %1").arg(folder.stagePath("backgroundShader.frag"))));

    TestGraphView view(master->context());
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, GetParam());
    EXPECT_NE(engine->setActiveShaderProgram(QStringLiteral("axesShader")), 0u);
    EXPECT_EQ(entry(QStringLiteral("axesShader"))->shaderStages().size(), 2u);
    EXPECT_TRUE(entry(QStringLiteral("backgroundShader"))->shaderStages().empty()) << "only what is linked";
}

TEST_P(ShaderCatalogue, AMissingStageOfACompositeEntryIsZeroAndItsLinkFailsEveryTime)
{
    const auto background = entry(QStringLiteral("backgroundShader"));
    ASSERT_NE(background, nullptr);
    TestGraphView view(master->context());
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, GetParam());
    // Leaves only the lines of the two attempts below. They add up to one null source, two failed
    // links and two failed programs, because the files are read at the first attempt only while
    // the link is tried again each time.
    log.clear();
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(engine->setActiveShaderProgram(QStringLiteral("backgroundShader")), 0u);
        EXPECT_EQ(engine->currentShaderProgram(), 0u);
    }
    EXPECT_EQ(log.lines().count(QStringLiteral("Null source for shader %1").arg(folder.stagePath("backgroundShader.frag"))),
              1)
        << "the files are read once";
    // The failed link gave the stage that did compile back.
    EXPECT_EQ(background->shaderStages(), (std::vector<GLuint>{0, 0}));
    EXPECT_EQ(log.lines().count(QStringLiteral("Program linking failed")), 2);
    EXPECT_EQ(log.lines().count(QStringLiteral("Failed to compile shader Program: backgroundShader")), 2);
    // A failed program must not be kept by the engine, or a later activation could return it as if
    // it were linked.
    EXPECT_TRUE(engine->localShaderPrograms().empty());
    // Starts at -1 so that the expected 0, meaning no program in use, has to come from the GL
    // query itself.
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

TEST_P(ShaderCatalogue, AStageThatDoesNotCompileIsLoggedWithItsInfoLog)
{
    TestGraphView view(master->context());
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, GetParam());
    EXPECT_EQ(engine->setActiveShaderProgram(QStringLiteral("axisLabelShader")), 0u);
    const QStringList lines = log.lines();
    const qsizetype failure =
        lines.indexOf(QStringLiteral("Shader compilation failed for %1").arg(folder.stagePath("axisLabelShader.frag")));
    // indexOf gives -1 when the line is absent. Without this stop, failure + 1 would be 0 and the
    // test would inspect the first line of the log instead of the info log. The next assertion
    // covers a failure line that is the last one.
    ASSERT_GE(failure, 0);
    ASSERT_LT(failure + 1, lines.size());
    EXPECT_FALSE(lines[failure + 1].isEmpty()) << "the compiler's info log follows";
    const auto axisLabel = entry(QStringLiteral("axisLabelShader"));
    ASSERT_NE(axisLabel, nullptr);
    EXPECT_EQ(axisLabel->shaderStages(), std::vector<GLuint>{0});
}

// A piece named twice (directly and through another piece) is compiled once,
// and one named inside a block the preprocessor leaves out still counts where
// it is named again: neither a redefinition nor a missing function.
TEST_P(ShaderCatalogue, StagePiecesCountOnceWhereverTheyAreNamed)
{
    folder.writeStage(QStringLiteral("_tint.glsl"), "vec4 tint() { return vec4(0.25, 0.5, 1.0, 1.0); }\n");
    // This piece ends without a line break, so the directive that follows its inclusion must still
    // begin on a line of its own.
    folder.writeStage(QStringLiteral("_shade.glsl"), "#include \"_tint.glsl\"\nvec4 shade() { return tint() * 0.5; }");
    // The first include is skipped by the preprocessor, the second is written with blanks around
    // the # sign, and the third names a piece already brought in by _shade.glsl. If the skipped
    // one counted as done, tint() would be undefined; if the last one were inserted again, it
    // would be defined twice.
    folder.writeStage(QStringLiteral("pieces.frag"), "#ifdef TQ_NEVER_DEFINED\n#include \"_tint.glsl\"\n#endif\n"
                                                     "  #  include \"_shade.glsl\"\n#include \"_tint.glsl\"\n"
                                                     "out vec4 colour;\nvoid main() { colour = shade() + tint(); }\n");
    log.clear();
    // Calls the loader directly instead of going through a catalogue entry, so the test holds the
    // shader id and deletes it itself. Deleting 0 after a failure is ignored by GL.
    const GLuint stage =
        TQShaderCatalogue::loadShaderProgram_shaderType(folder.stagePath("pieces.frag"), GL_FRAGMENT_SHADER);
    EXPECT_NE(stage, 0u) << qPrintable(log.lines().join(QLatin1Char('\n')));
    glDeleteShader(stage);
}

// A stage naming a piece that is missing, that names itself through another
// piece, or that is not a file beside it is not compiled, and the log says why.
TEST_P(ShaderCatalogue, AStageWhosePiecesCannotBeResolvedIsLoggedAndNotCompiled)
{
    // The two pieces name each other. Starting from broken.frag the chain runs _first, _second,
    // _first, so _first.glsl is the one reported as including itself.
    folder.writeStage(QStringLiteral("_first.glsl"), "#include \"_second.glsl\"\n");
    folder.writeStage(QStringLiteral("_second.glsl"), "#include \"_first.glsl\"\n");
    const struct {
        const char *include;
        QString logged;
    } cases[] = {
        {"_absent.glsl", QStringLiteral("Shader piece %1 cannot be read").arg(folder.stagePath("_absent.glsl"))},
        {"_first.glsl", QStringLiteral("Shader piece %1 includes itself").arg(folder.stagePath("_first.glsl"))},
        {"../Shaders/_first.glsl", QStringLiteral("Shader file %1 includes ../Shaders/_first.glsl, which is not a file "
                                                  "beside it")
                                       .arg(folder.stagePath("broken.frag"))},
    };
    for (const auto &testCase : cases) {
        // The same file is rewritten for each case. What follows the include is a complete
        // fragment stage, so the include is the only reason for it to fail.
        folder.writeStage(QStringLiteral("broken.frag"), QByteArray("#include \"") + testCase.include +
                                                             "\"\n" + minimalFragmentStage());
        // Without this, the failure line of an earlier case, which has the same text, would
        // satisfy the check for a later one.
        log.clear();
        EXPECT_EQ(TQShaderCatalogue::loadShaderProgram_shaderType(folder.stagePath("broken.frag"), GL_FRAGMENT_SHADER),
                  0u)
            << testCase.include;
        EXPECT_TRUE(log.contains(QStringLiteral("Shader compilation failed for %1").arg(folder.stagePath("broken.frag"))))
            << testCase.include;
        EXPECT_TRUE(log.contains(testCase.logged)) << qPrintable(log.lines().join(QLatin1Char('\n')));
    }
}

TEST_P(ShaderCatalogue, TransformFeedbackEntriesExistOnlyOnThe41Path)
{
    // The cast gives null both for an absent entry and for one of another type, so on the 4.1 path
    // a single check covers presence and type.
    for (const QString &name : kTransformFeedbackPrograms) {
        if (GetParam() == kTQProfile320Core)
            EXPECT_EQ(entry(name), nullptr) << qPrintable(name);
        else
            EXPECT_NE(std::dynamic_pointer_cast<TQGraphicsProtoTFShader>(entry(name)), nullptr) << qPrintable(name);
    }
    if (GetParam() == kTQProfile410Core) {
        const auto atom = std::dynamic_pointer_cast<TQGraphicsProtoTFShader>(entry(QStringLiteral("atomTFShader")));
        const auto &expected = TQTransformFeedbackVaryings::atomVaryings;
        // The sizes are compared first because the loop indexes both lists with the same number.
        // The names must also agree in order, not just as a set.
        ASSERT_EQ(atom->varyings().size(), expected.size());
        for (std::size_t index = 0; index < expected.size(); ++index)
            EXPECT_EQ(atom->varyings()[index], QByteArray(expected[index]));
    }
}

TEST_P(ShaderCatalogue, TheLabelProgramIsTheCompositeOfItsProfile)
{
    const auto label = entry(QStringLiteral("atomLabelShader"));
    ASSERT_NE(label, nullptr);
    TestGraphView view(master->context());
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, GetParam());
    // Activated before the stage list is read, since the list is empty until then.
    const GLuint program = engine->setActiveShaderProgram(QStringLiteral("atomLabelShader"));
    if (GetParam() == kTQProfile320Core) {
        // vertex "atomLabelShader320", geometry and fragment "atomLabelShader"
        ASSERT_EQ(label->shaderStages().size(), 3u);
        EXPECT_NE(program, 0u);
    } else {
        // its own files: "atomLabelShader.geom" and ".frag" (no .vert of that name)
        EXPECT_EQ(label->shaderStages().size(), 2u);
    }
}

TEST_P(ShaderCatalogue, EachEngineLinksItsOwnProgramFromTheSharedStages)
{
    const auto axes = entry(QStringLiteral("axesShader"));
    const std::size_t entriesBefore = TQShaderCatalogue::shaderPrograms().size();

    TestGraphView firstView(master->context());
    TestGraphView secondView(master->context());
    auto first = TQViewScene::createEngineWithGraphView_profile(&firstView, GetParam());
    auto second = TQViewScene::createEngineWithGraphView_profile(&secondView, GetParam());
    // Links once through an engine the test does not keep, only to get the stages compiled.
    // Otherwise stagesBefore would be empty and the later comparison would fail as soon as the
    // first link filled the list.
    ASSERT_NE(TQViewScene::createEngineWithGraphView_profile(&firstView, GetParam())
                  ->setActiveShaderProgram(QStringLiteral("axesShader")),
              0u);
    const std::vector<GLuint> stagesBefore = axes->shaderStages();
    log.clear();
    // A second call must leave the catalogue as it is: same entry object, same number of entries,
    // and an empty log.
    master->engine()->compileShaderPrograms();
    EXPECT_TRUE(log.lines().isEmpty()) << "nothing is compiled again";
    EXPECT_EQ(entry(QStringLiteral("axesShader")), axes);
    EXPECT_EQ(TQShaderCatalogue::shaderPrograms().size(), entriesBefore);

    const GLuint firstProgram = first->setActiveShaderProgram(QStringLiteral("axesShader"));
    const GLuint secondProgram = second->setActiveShaderProgram(QStringLiteral("axesShader"));
    ASSERT_NE(firstProgram, 0u);
    ASSERT_NE(secondProgram, 0u);
    EXPECT_NE(firstProgram, secondProgram);
    EXPECT_EQ(second->currentShaderProgram(), secondProgram);
    EXPECT_EQ(axes->shaderStages(), stagesBefore) << "the view engines link the master's stage objects";

    // Activating the name again returns the program this engine already linked, so its local table
    // still holds one item.
    EXPECT_EQ(first->setActiveShaderProgram(QStringLiteral("axesShader")), firstProgram);
    EXPECT_EQ(first->localShaderPrograms().size(), 1u);
    EXPECT_EQ(first->localShaderPrograms().at(QStringLiteral("axesShader"))->name(), QStringLiteral("axesShader"));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_P(ShaderCatalogue, ANameOutsideTheCatalogueAnswersZeroEachTime)
{
    TestGraphView view(master->context());
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, GetParam());
    log.clear();
    EXPECT_EQ(engine->setActiveShaderProgram(QStringLiteral("noSuchShader")), 0u);
    // Asked twice to show that a miss is reported on each request and not only on the first.
    EXPECT_EQ(engine->setActiveShaderProgram(QStringLiteral("noSuchShader")), 0u);
    EXPECT_EQ(log.lines().count(QStringLiteral("Shader code does not exist for a program named noSuchShader!")), 2);
}

TEST(ShaderConstants, AMissingConstantsFileStopsTheMasterEngine)
{
    ScopedShaderFolder folder;
    folder.removeConstantsFiles();
    auto context = TQOffscreenGraphicsContext::create(TQPixelFormatAttributes::listB().surfaceFormat(), nullptr);
    ASSERT_NE(context, nullptr);
    for (int profile : {kTQProfile320Core, kTQProfile410Core}) {
        // The try block sits inside the loop so that the exception for the first profile does not
        // keep the second from being checked. An exception of another type is not caught here and
        // fails the test.
        try {
            TQGraphicsEngine::createMasterWithGLProfile_context_textureRAM(profile, context, 0);
            ADD_FAILURE() << "no exception for profile " << profile;
        } catch (const TQInternalInconsistency &error) {
            EXPECT_EQ(error.reason(), QStringLiteral("Unable to find GLSL constants file, terminating"));
        }
    }
}

TEST(GLErrorText, TranslatesTheKnownCodesAndShowsOthersInHex)
{
    // The numbers are decimal forms of the GL codes: 1280 is 0x500 and 1286 is 0x506, hence the
    // digits in front of the text. Codes without a text come out as bare lower-case hex, so 0xABCD
    // gives "abcd", and 0xFFFFFFFF gives its text without any digits.
    const std::pair<GLenum, const char *> cases[] = {
        {1280, "500: Invalid enum"},
        {1281, "501: Invalid value"},
        {1282, "502: Invalid operation"},
        {1286, "506: Invalid framebuffer operation"},
        {0xFFFFFFFF, "Invalid index"},
        {0x0505, "505"},
        {0x0503, "503"},
        {0xABCD, "abcd"},
    };
    for (const auto &[code, text] : cases)
        EXPECT_EQ(TQGLChecks::translateGLError(code), QString::fromLatin1(text)) << code;
}

} // namespace
