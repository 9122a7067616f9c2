// The ellipsoid programs on both drawing paths: the catalogue compiles every
// stage file under the prelude of the path that links it, so start-up logs no
// compile failure, and every ellipsoid program links in a view's engine.
#include "tests/render/TQRenderTestSupport.h"
#include "render/frame/TQViewScene.h"
#include "render/engine/TQShaderCatalogue.h"

#include "tests/support/TQTestLogCapture.h"

#include <gtest/gtest.h>

// Named apart: the test files of this folder may share one unity batch.
namespace ellipsoid_programs_test {

// The seven names are looked up both in a view's engine and in the shared catalogue, so they have
// to match the catalogue's keys exactly.
const QStringList kEllipsoidPrograms = {"ellipsoidShader",        "ellipsoidRenderedShader", "ellipsoidHollowShader",
                                        "ellipsoidFilledShader",  "ellipsoidOutlineShader",  "ellipsoidEquatorShader",
                                        "ellipsoidAxesShader"};

QStringList linesStartingWith(const QStringList &lines, const QString &start)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.startsWith(start))
            found << line;
    }
    return found;
}

// Looks the program up in the shared catalogue and asks GL for the type of each of its stages, so
// a context must be current. An unknown program gives an empty list. A stage whose name is 0 is
// not queried, as GL would raise an error for it, and goes in as kind 0, which equals no GL stage
// type and so adds to none of the counts below.
std::vector<GLenum> stageKindsOf(const QString &program)
{
    std::vector<GLenum> kinds;
    const auto entry = TQShaderCatalogue::shaderPrograms().find(program);
    if (entry == TQShaderCatalogue::shaderPrograms().end())
        return kinds;
    for (GLuint stage : entry->second->shaderStages()) {
        GLint kind = 0;
        if (stage != 0)
            glGetShaderiv(stage, GL_SHADER_TYPE, &kind);
        kinds.push_back(GLenum(kind));
    }
    return kinds;
}

// The parameter is the profile that the master engine is started with, so each test body runs once
// per drawing path.
class EllipsoidProgramsAtStartUp : public ::testing::TestWithParam<int>
{
protected:
    bool use320() const { return GetParam() == kTQProfile320Core; }
};

INSTANTIATE_TEST_SUITE_P(BothPaths, EllipsoidProgramsAtStartUp,
                         ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Path320" : "Path410"; });

TEST_P(EllipsoidProgramsAtStartUp, NoStageFailsToCompileAndEveryEllipsoidProgramLinks)
{
    // The capture is opened before the master engine, so that it is already listening when the
    // engine starts.
    TQTestLogCapture log;
    ScopedMasterEngine master(GetParam());
    ASSERT_NE(master.engine(), nullptr);
    master.engine()->compileShaderPrograms();

    // Stages compile at the first link of their program.
    TestGraphView view(master.context());
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, GetParam());
    ASSERT_NE(engine, nullptr);
    // From here the capture holds just what the links below log, so a failure found in it belongs
    // to one of the ellipsoid programs.
    log.clear();
    // An expectation rather than an assertion: a program that fails to link is named and the
    // remaining ones are still tried.
    for (const QString &program : kEllipsoidPrograms)
        EXPECT_NE(engine->setActiveShaderProgram(program), 0u) << qPrintable(program);
    const QStringList failures = linesStartingWith(log.lines(), QStringLiteral("Shader compilation failed for"));
    EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(QLatin1Char('\n')));
    EXPECT_FALSE(log.contains(QStringLiteral("Program linking failed"))) << qPrintable(log.lines().join('\n'));
}

TEST_P(EllipsoidProgramsAtStartUp, TessellationStagesBelongOnlyToThe41Path)
{
    ScopedMasterEngine master(GetParam());
    ASSERT_NE(master.engine(), nullptr);
    master.engine()->compileShaderPrograms();
    // Stages compile at a program's first link, so each program is activated once before its
    // stages are queried.
    for (const QString &program : kEllipsoidPrograms)
        master.engine()->setActiveShaderProgram(program);
    for (const QString &program : kEllipsoidPrograms) {
        const std::vector<GLenum> kinds = stageKindsOf(program);
        // An empty list means the catalogue does not know the program; stopping here reports that
        // instead of a row of wrong counts.
        ASSERT_FALSE(kinds.empty()) << qPrintable(program);
        // The evaluation stage decides, because GL cannot tessellate without it, while the control
        // stage may be left out.
        const bool tessellated = std::count(kinds.begin(), kinds.end(), GLenum(GL_TESS_EVALUATION_SHADER)) > 0;
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), GLenum(GL_FRAGMENT_SHADER)), 1) << qPrintable(program);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), GLenum(GL_VERTEX_SHADER)), 1) << qPrintable(program);
        if (use320()) {
            EXPECT_FALSE(tessellated) << qPrintable(program);
        }
    }
    // The hollow, filled and axes programs are not in this list, so nothing is demanded of their
    // tessellation stages on the 4.1 path.
    if (!use320()) {
        // The bodies, outlines and equators are refined on the 4.1 path.
        for (const char *program : {"ellipsoidShader", "ellipsoidRenderedShader", "ellipsoidOutlineShader",
                                    "ellipsoidEquatorShader"}) {
            const std::vector<GLenum> kinds = stageKindsOf(QString::fromLatin1(program));
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), GLenum(GL_TESS_CONTROL_SHADER)), 1) << program;
        }
    }
}

} // namespace ellipsoid_programs_test
