// Atoms at 1920 x 1080: 10^5 and 10^6 rendered spheres, at window size and
// oversized (twice the size), on the drawing path named by
// TQ_ATOMS_BENCH_PATH ("320", the default, or "410"). The first frame is
// split into its stages (records built from the atoms, upload, the 3.2 order,
// the sphere pass); a rotation frame redraws with a new orientation. Beside
// them, in the same run, a baseline: bare instanced sphere impostors from a
// minimal program with no engine work. Each stage waits for the GPU
// (glFinish), so the times are the renderer's, not the queueing.
//
//   xvfb-run -a env TQ_ATOMS_BENCH_PATH=320 build/bench/tq_bench_Atoms --benchmark_counters_tabular=true
#include <epoxy/gl.h>

#include "bench/support/TQBenchApplication.h"
#include "bench/support/TQSphereImpostorBaseline.h"
#include "foundation/GLMatrix4.h"
#include "model/TQAtom.h"
#include "platform/TQUserDefaults.h"
#include "render/atoms_bonds/AtomInstanceRec.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphViewInterface.h"
#include "render/engine/TQMasterGraphics.h"
#include "render/engine/TQGraphicsProtoShader.h"
#include "render/engine/TQOffscreenGraphicsContext.h"
#include "render/engine/TQPixelFormatAttributes.h"
#include "structure/TQStructure.h"

#include <benchmark/benchmark.h>

#include <QOpenGLContext>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

bool benchUses320Path()
{
    const char *path = std::getenv("TQ_ATOMS_BENCH_PATH");
    return path == nullptr || std::string(path) != "410";
}

void startAtomsBench()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    TQBenchApplication::start("tq_bench_Atoms");
    TQUserDefaults::standardUserDefaults().setBool(!benchUses320Path(), QStringLiteral("UseLatestGraphics"));
    TQBenchApplication::startWithGraphics("tq_bench_Atoms");
    // The software renderer grants a 4.1 context before a 3.2 one; the 3.2
    // path's stages compile in it as well, so the catalogue is made again
    // for the path asked for.
    if (TQGraphicsEngine::use320Profile() != benchUses320Path()) {
        TQGraphicsEngine::setUse320Profile(benchUses320Path());
        TQMasterGraphics::masterContext()->makeCurrent();
        for (const auto &[name, entry] : TQGraphicsEngine::shaderPrograms())
            entry->deleteStages();
        TQGraphicsEngine::shaderPrograms().clear();
        TQMasterGraphics::masterGraphicsEngine()->compileShaderPrograms();
    }
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A view's engine and a colour and depth target of the frame's size.
class AtomsBenchView final : public TQGraphViewInterface
{
public:
    explicit AtomsBenchView(int scale)
        : m_context(TQOffscreenGraphicsContext::create(TQMasterGraphics::masterContext()->openGLContext()->format(),
                                                       TQMasterGraphics::masterContext()->openGLContext()))
        , m_width(kWidth * scale)
        , m_height(kHeight * scale)
    {
        m_context->makeCurrent();
        m_engine = TQGraphicsEngine::createWithGraphView_profile(
            this, TQGraphicsEngine::use320Profile() ? kTQProfile320Core : kTQProfile410Core);
        m_engine->setViewportWidth_height(m_width, m_height);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glGenRenderbuffers(2, m_renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_width, m_height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_width, m_height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffers[1]);
        glViewport(0, 0, m_width, m_height);
        glGenVertexArrays(1, &m_vertexArray);
        glGenBuffers(1, &m_pointBuffer);
    }
    ~AtomsBenchView() override
    {
        m_context->makeCurrent();
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteRenderbuffers(2, m_renderbuffers);
        glDeleteVertexArrays(1, &m_vertexArray);
        glDeleteBuffers(1, &m_pointBuffer);
        m_engine.reset();
    }

    double scale() const override { return 1.0; }
    std::shared_ptr<TQGraphicsContext> graphicsContext() const override { return m_context; }
    std::shared_ptr<TQGraphicsEngine> graphicsEngine() const override { return m_engine; }
    double backingScaleFactor() const override { return 1.0; }
    unsigned windowFramebuffer() const override { return m_framebuffer; }
    void swapBuffers() override {}
    ColorRec hiliteColor() const override { return colorRecMake(1.0, 1.0, 1.0, 1.0); }

    int width() const { return m_width; }
    int height() const { return m_height; }

    void clear() const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glViewport(0, 0, m_width, m_height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }

    // The point prefab's one vertex at location 0, in the view's own array.
    void bindPoint() const
    {
        glBindVertexArray(m_vertexArray);
        const float point[3] = {0.0f, 0.0f, 0.0f};
        glBindBuffer(GL_ARRAY_BUFFER, m_pointBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(point), point, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
    }

private:
    std::shared_ptr<TQOffscreenGraphicsContext> m_context;
    std::shared_ptr<TQGraphicsEngine> m_engine;
    int m_width;
    int m_height;
    GLuint m_framebuffer = 0;
    GLuint m_renderbuffers[2] = {};
    GLuint m_vertexArray = 0;
    GLuint m_pointBuffer = 0;
};

// Atoms on a grid that fills the view, each a little wider than its spacing
// so neighbours overlap; depths staggered.
struct AtomGrid {
    std::shared_ptr<TQStructure> structure;
    std::vector<std::shared_ptr<TQAtom>> atoms;
    // Above kLargestModelGrid the records are written straight from the grid:
    // a model atom per record would not fit in memory beside them.
    std::vector<AtomInstanceRec> prebuilt;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
};

constexpr int kLargestModelGrid = 100000;

AtomGrid makeAtomGrid(int count)
{
    AtomGrid grid;
    grid.structure = TQStructure::create();
    grid.structure->setVisible(true);
    const int columns = int(std::ceil(std::sqrt(double(count) * kWidth / kHeight)));
    const int rows = (count + columns - 1) / columns;
    grid.halfWidth = float(columns) * 0.5f;
    grid.halfHeight = float(rows) * 0.5f;
    const bool withModel = count <= kLargestModelGrid;
    if (withModel)
        grid.atoms.reserve(std::size_t(count));
    else
        grid.prebuilt.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const VectorRec position(double(i % columns) - grid.halfWidth + 0.5, double(i / columns) - grid.halfHeight + 0.5,
                                 double(i % 7) * 0.1);
        const ColorRec color = colorRecMake(0.2 + 0.1 * (i % 5), 0.5, 0.8, 1.0);
        if (!withModel) {
            AtomInstanceRec &record = grid.prebuilt[std::size_t(i)];
            record.position[0] = float(position.x);
            record.position[1] = float(position.y);
            record.position[2] = float(position.z);
            record.atomColor[0] = float(color.red);
            record.atomColor[1] = float(color.green);
            record.atomColor[2] = float(color.blue);
            record.atomColor[3] = 1.0f;
            record.atomRadius = 0.65f;
            record.sphereStyle = 14;
            record.ellipsoidTransparency = 2;
            record.depthAlpha = 1.0f;
            continue;
        }
        auto atom = TQAtom::create();
        atom->setFracCoordinates(position);
        atom->setRadius(0.65);
        atom->setColor(color);
        atom->setSphereStyle(14);
        grid.atoms.push_back(std::move(atom));
    }
    return grid;
}

GLMatrix4 gridProjection(const AtomGrid &grid)
{
    return glMatrixMakeOrtho(-grid.halfWidth, grid.halfWidth, -grid.halfHeight, grid.halfHeight, -50.0f, 50.0f);
}

// The rendered-sphere program with the uniforms of a sphere batch; the
// records are bound as the pass binds them on this path.
void setSphereUniforms(GLuint program, const AtomGrid &grid, float turn, const AtomsBenchView &view)
{
    const GLMatrix4 projection = gridProjection(grid);
    const GLMatrix4 orientation = glMatrixMakeRotation(turn, 0.0f, 0.0f, 1.0f);
    glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE, projection.m);
    glUniformMatrix4fv(glGetUniformLocation(program, "fullProjectionMatrix"), 1, GL_FALSE, projection.m);
    glUniformMatrix4fv(glGetUniformLocation(program, "orientationMatrix"), 1, GL_FALSE, orientation.m);
    glUniform4f(glGetUniformLocation(program, "structureCentre"), 0.0f, 0.0f, 0.0f, 0.0f);
    glUniform1f(glGetUniformLocation(program, "atomScale"), 1.0f);
    glUniform1f(glGetUniformLocation(program, "minimumRadius"), 0.02f);
    glUniform1i(glGetUniformLocation(program, "ellipsoidSpheres"), 0);
    glUniform1i(glGetUniformLocation(program, "isDepthFading"), 0);
    glUniform1i(glGetUniformLocation(program, "isTransparent"), 0);
    glUniform4f(glGetUniformLocation(program, "atomMaterial"), 0.3f, 0.7f, 0.4f, 10.0f);
    glUniform1f(glGetUniformLocation(program, "ambientIntensity"), 1.0f);
    // Array uniforms take consecutive locations: only the first light is on.
    const GLint enabled = glGetUniformLocation(program, "lightEnabled");
    const GLint positions = glGetUniformLocation(program, "lightPositions");
    for (int i = 0; i < 4; ++i) {
        if (enabled >= 0)
            glUniform1i(enabled + i, i == 0 ? 1 : 0);
        if (positions >= 0)
            glUniform4f(positions + i, -0.4f, 0.5f, 0.77f, 1.0f);
    }
    glUniform2f(glGetUniformLocation(program, "pixelSize"), 1.0f / float(view.width()), 1.0f / float(view.height()));
    glUniform1f(glGetUniformLocation(program, "lineWidth"), 1.0f);
}

void bindAtomRecords(GLuint program, GLuint buffer, bool use320)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    constexpr GLsizei stride = sizeof(AtomInstanceRec);
    const auto bind = [](GLint location, GLint components, bool integer, std::size_t offset) {
        if (location < 0)
            return;
        const void *start = reinterpret_cast<const void *>(offset);
        if (integer)
            glVertexAttribIPointer(GLuint(location), components, GL_INT, stride, start);
        else
            glVertexAttribPointer(GLuint(location), components, GL_FLOAT, GL_FALSE, stride, start);
        glEnableVertexAttribArray(GLuint(location));
        glVertexAttribDivisor(GLuint(location), 1);
    };
    if (use320) {
        bind(1, 3, false, offsetof(AtomInstanceRec, position));
        bind(2, 4, false, offsetof(AtomInstanceRec, atomColor));
        bind(3, 2, true, offsetof(AtomInstanceRec, sphereStyle));
        bind(4, 1, false, offsetof(AtomInstanceRec, atomRadius));
        bind(5, 1, true, offsetof(AtomInstanceRec, selected));
        return;
    }
    bind(glGetAttribLocation(program, "vAtomColor"), 4, false, offsetof(AtomInstanceRec, atomColor));
    bind(glGetAttribLocation(program, "vAtomRadius"), 1, false, offsetof(AtomInstanceRec, atomRadius));
    bind(glGetAttribLocation(program, "vSphereStyle"), 1, true, offsetof(AtomInstanceRec, sphereStyle));
    bind(glGetAttribLocation(program, "vSelected"), 1, true, offsetof(AtomInstanceRec, selected));
    bind(glGetAttribLocation(program, "vDepthAlpha"), 1, false, offsetof(AtomInstanceRec, depthAlpha));
    // Without the capture the built position stands in for the view position.
    bind(glGetAttribLocation(program, "vAtomOrigin"), 3, false, offsetof(AtomInstanceRec, position));
}

void drawSpherePass(AtomsBenchView &view, const AtomGrid &grid, const TQGraphicsAtomBuffers &holder, float turn)
{
    const bool use320 = TQGraphicsEngine::use320Profile();
    for (const TQGraphicsAtomRenderRec &batch : holder.opaqueAtomShaderTable()) {
        const GLuint program = view.graphicsEngine()->setActiveShaderProgram(QStringLiteral("atomRenderedShader"));
        view.bindPoint();
        setSphereUniforms(program, grid, turn, view);
        bindAtomRecords(program, holder.atomDataBufferOne(), use320);
        glDrawArraysInstancedBaseInstance(GL_POINTS, 0, 1, batch.total(), GLuint(batch.offset()));
    }
    glBindVertexArray(0);
}

enum Stage { Build, Upload, Sort, Passes, FirstFrame, RotationFrame, Baseline };

// Args: atoms, oversized (0 or 1), stage.
void BM_Atoms(benchmark::State &state)
{
    startAtomsBench();
    const int count = int(state.range(0));
    const bool oversized = state.range(1) != 0;
    const auto stage = Stage(state.range(2));
    AtomsBenchView view(oversized ? 2 : 1);
    const std::shared_ptr<TQGraphicsEngine> engine = view.graphicsEngine();
    engine->getBusyLock();
    const AtomGrid grid = makeAtomGrid(count);
    if (grid.atoms.empty() && stage == Build) {
        engine->releaseBusyLock();
        state.SkipWithError("no model atoms at this count");
        return;
    }
    std::vector<AtomInstanceRec> records =
        grid.atoms.empty() ? grid.prebuilt : std::vector<AtomInstanceRec>(std::size_t(count));
    const auto buildRecords = [&] {
        if (!grid.atoms.empty())
            TQGraphicsAtomsManager::writeSingleColoredAtomRecords(grid.atoms, *grid.structure, {}, records);
    };
    const std::unique_ptr<TQSphereImpostorBaseline> baseline =
        stage == Baseline ? std::make_unique<TQSphereImpostorBaseline>() : nullptr;
    float turn = 0.0f;

    for (auto _ : state) {
        std::shared_ptr<TQGraphicsAtomBuffers> holder;
        const auto run = [&](Stage which, auto work) {
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            work();
            glFinish();
            if (which == stage || (stage == FirstFrame && which <= Passes))
                return secondsSince(start);
            return 0.0;
        };
        view.clear();
        double seconds = 0.0;
        if (stage == Baseline) {
            holder = TQGraphicsAtomBuffers::create();
            buildRecords();
            holder->uploadRecords_usage(records, GL_DYNAMIC_COPY);
            seconds = run(Baseline, [&] {
                baseline->drawRecords(holder->atomDataBufferOne(), count, gridProjection(grid),
                                      glMatrixMakeRotation(turn, 0.0f, 0.0f, 1.0f));
            });
        } else {
            seconds += run(Build, buildRecords);
            seconds += run(Upload, [&] {
                holder = TQGraphicsAtomBuffers::create();
                holder->setTotal(unsigned(count));
                holder->uploadRecords_usage(records, GL_DYNAMIC_COPY);
            });
            seconds += run(Sort, [&] { holder->sortAtoms(); });
            seconds += run(Passes, [&] { drawSpherePass(view, grid, *holder, turn); });
            if (stage == RotationFrame) {
                turn += 0.05f;
                view.clear();
                seconds = run(RotationFrame, [&] {
                    // As the dispatcher: only records built since are ordered.
                    if (TQGraphicsEngine::use320Profile() && holder->isDepthFeedbackWaiting())
                        holder->sortAtoms();
                    drawSpherePass(view, grid, *holder, turn);
                });
            }
        }
        state.SetIterationTime(seconds);
        turn += 0.05f;
    }
    engine->releaseBusyLock();
    state.counters["path320"] = TQGraphicsEngine::use320Profile() ? 1 : 0;
    state.counters["peakMB"] = double(TQBenchApplication::peakResidentBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Atoms)
    ->ArgsProduct({{100000, 1000000}, {0, 1}, {Build, Upload, Sort, Passes, FirstFrame, RotationFrame, Baseline}})
    ->ArgNames({"atoms", "oversized", "stage"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
