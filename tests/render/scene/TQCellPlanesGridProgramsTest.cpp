// The unit-cell, lattice-plane and grid programs compile from the real stage
// files and link in both paths, each path with only the stages it has.
#include "../TQRenderTestSupport.h"

#include "tests/support/TQTestLogCapture.h"

#include "render/engine/TQGraphicsProtoShader.h"
#include "render/frame/TQViewScene.h"
#include "render/engine/TQShaderCatalogue.h"

#include <gtest/gtest.h>

namespace {

// Lists the programs under test by catalogue name. One test compiles the whole catalogue in a
// master engine, looks for these names in the log, and then activates each program in a view's
// engine. The other inspects the stages of the tube-line program, whose number depends on the
// path.
const QStringList kCellPlanesGridPrograms = {
    "unitCellFrameShader",       "unitCellFaceShader", "unitCellLabelShader",     "unitCell3DLineShader",
    "latticePlaneShader",        "latticePlaneOutlineShader", "latticePlaneSliceShader", "gridLineShader",
    "gridLinePerspectiveShader", "gridWallShader"};

class CellPlanesGridPrograms : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothPaths, CellPlanesGridPrograms, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Path32" : "Path41"; });

TEST_P(CellPlanesGridPrograms, CompileAndLinkWithoutALoggedFailure)
{
    ScopedUserDefaults defaults;
    TQTestLogCapture log;
    ScopedMasterEngine master(GetParam());
    ASSERT_NE(master.engine(), nullptr);
    master.engine()->compileShaderPrograms();
    // Only lines that mention one of the listed programs count as failures; messages about other
    // programs in the catalogue are tolerated.
    for (const QString &line : log.lines()) {
        for (const QString &program : kCellPlanesGridPrograms)
            EXPECT_FALSE(line.contains(program)) << line.toStdString();
    }

    TestGraphView view(master.context());
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, GetParam());
    // Drops the compile messages, so that a line found at the end must come from the activations
    // below.
    log.clear();
    for (const QString &program : kCellPlanesGridPrograms)
        EXPECT_NE(engine->setActiveShaderProgram(program), 0u) << program.toStdString();
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_P(CellPlanesGridPrograms, TheCellsTubeLinesTessellateOnlyOnThe41Path)
{
    ScopedUserDefaults defaults;
    ScopedMasterEngine master(GetParam());
    ASSERT_NE(master.engine(), nullptr);
    master.engine()->compileShaderPrograms();
    // Activation has to succeed before the stages are examined; a result of 0 means there is no
    // usable program.
    ASSERT_NE(master.engine()->setActiveShaderProgram(QStringLiteral("unitCell3DLineShader")), 0u);
    const auto entry = TQShaderCatalogue::shaderPrograms().find(QStringLiteral("unitCell3DLineShader"));
    ASSERT_NE(entry, TQShaderCatalogue::shaderPrograms().end());
    const std::vector<GLuint> &stages = entry->second->shaderStages();
    // 3.2: vertex and fragment; 4.1: vertex, tessellation control and evaluation, fragment.
    EXPECT_EQ(stages.size(), GetParam() == kTQProfile320Core ? 2u : 4u);
    for (GLuint stage : stages) {
        // Stage 0 is no shader: querying it would leave type at 0, and the two comparisons below
        // would pass without having checked anything.
        ASSERT_NE(stage, 0u);
        GLint type = 0;
        glGetShaderiv(stage, GL_SHADER_TYPE, &type);
        if (GetParam() == kTQProfile320Core) {
            EXPECT_NE(type, GL_TESS_CONTROL_SHADER);
            EXPECT_NE(type, GL_TESS_EVALUATION_SHADER);
        }
    }
}

} // namespace
