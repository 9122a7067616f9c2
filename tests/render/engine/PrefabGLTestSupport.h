// A per-view engine holding the busy lock, on one drawing path, with a small
// framebuffer of the test's own, tiny programs and a primitive counter: what
// the prefab tests draw with.
#pragma once

#include "render/engine/TQDrawingPath.h"
#include "tests/render/TQRenderTestSupport.h"
#include "tests/support/GLTestStages.h"

#include "render/engine/TQPixelFormatAttributes.h"
#include "render/frame/TQViewScene.h"
#include "render/engine/TQShaderCatalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <QStringList>
#include <string>
#include <vector>

// Sets up a view engine that holds the busy lock, with a 65 pixel square framebuffer bound for
// drawing, so tests can draw and read pixels back directly. PrefabGLTest does this in SetUp and
// picks its path through the static setting in TQDrawingPath, while CatalogueProgramTest waits for
// the test body to call setUpProgram and hands its profile to the master engine. The pixel readers
// name no framebuffer and read the bound one, so a test that binds another must bind this one
// again before checking colours. Both teardowns look for a GL error first, then delete the
// framebuffer and release the lock.
struct DrawingPath {
    bool use320;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DrawingPath; otherwise failures print the raw bytes of the parameter.
inline void PrintTo(const DrawingPath &path, std::ostream *stream)
{
    *stream << (path.use320 ? "3.2 path" : "4.1 path");
}

// GoogleTest takes just letters, digits and underscores in this suffix, so the dotted, spaced text
// of PrintTo cannot serve here.
inline std::string drawingPathName(const ::testing::TestParamInfo<DrawingPath> &info)
{
    return info.param.use320 ? "Path320" : "Path410";
}

// A colour and depth framebuffer of the test's own, bound with its viewport.
class TestFramebuffer
{
public:
    explicit TestFramebuffer(int size)
    {
        glGenFramebuffers(1, &m_framebuffer);
        // GL_FRAMEBUFFER binds both the draw and the read target, which is why later glReadPixels
        // calls need no binding of their own.
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glGenRenderbuffers(2, m_renderbuffers.data());
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffers[1]);
        // A constructor has no result to return, so the status is kept for the fixtures to assert
        // on.
        m_complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glViewport(0, 0, size, size);
    }
    ~TestFramebuffer()
    {
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteRenderbuffers(2, m_renderbuffers.data());
    }
    // A copy would delete the same GL names a second time.
    TestFramebuffer(const TestFramebuffer &) = delete;
    TestFramebuffer &operator=(const TestFramebuffer &) = delete;

    bool isComplete() const { return m_complete; }

private:
    GLuint m_framebuffer = 0;
    std::array<GLuint, 2> m_renderbuffers{};
    bool m_complete = false;
};

// RGBA of the pixel under a point in normalised device coordinates of a
// square framebuffer.
inline std::array<int, 4> pixelInFramebuffer(int size, float x, float y)
{
    // With size 65, x = 0 gives 32.5 and so column 32, the middle one; x = -1 gives column 0. x =
    // 1 would give 65, one past the last column, so coordinates must stay below 1.
    const int column = int((x + 1.0f) * 0.5f * size);
    const int row = int((y + 1.0f) * 0.5f * size);
    std::array<unsigned char, 4> rgba{};
    glReadPixels(column, row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

class PrefabGLTest : public ::testing::TestWithParam<DrawingPath>
{
protected:
    // An odd size puts the centre of pixel 32 exactly at device coordinate 0, so a point drawn at
    // the origin falls inside one pixel, not on an edge between two.
    static constexpr int kSize = 65;

    void SetUp() override
    {
        // The setting is static and outlives the test, so the old value is kept for TearDown to
        // restore.
        m_savedPath = TQDrawingPath::use320Profile();
        TQDrawingPath::setUse320Profile(GetParam().use320);
        engine = TQViewScene::createEngineWithGraphView_profile(&view, kTQProfile410Core);
        ASSERT_NE(engine, nullptr);
        engine->getBusyLock();
        m_framebuffer = std::make_unique<TestFramebuffer>(kSize);
        ASSERT_TRUE(m_framebuffer->isComplete());
        // Errors raised during setup are discarded here, so the check in TearDown concerns what
        // came after. One call may clear just one of several flags, hence the loop.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override
    {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a GL error was left pending";
        for (GLuint program : m_programs)
            glDeleteProgram(program);
        m_framebuffer.reset();
        engine->releaseBusyLock();
        TQDrawingPath::setUse320Profile(m_savedPath);
    }

    bool use320() const { return GetParam().use320; }
    // GLSL wants the version directive ahead of other code, so useProgram prepends it and the
    // sources passed in must not carry their own.
    std::string version() const { return use320() ? "#version 330 core\n" : "#version 410 core\n"; }

    // Links the stages (a null evaluation stage: none) and makes the program current.
    GLuint useProgram(const std::string &vertex, const std::string &fragment, const std::string &evaluation = {})
    {
        const GLuint program = glCreateProgram();
        const std::string v = version() + vertex;
        const std::string f = version() + fragment;
        glAttachShader(program, compileTestStage(GL_VERTEX_SHADER, v.c_str()));
        // There is no control stage: the patch passes through unchanged and the default
        // tessellation levels apply. Such a program must be drawn as GL_PATCHES and needs the 4.1
        // path, since GLSL 3.30 has no tessellation stages.
        if (!evaluation.empty()) {
            const std::string e = version() + evaluation;
            glAttachShader(program, compileTestStage(GL_TESS_EVALUATION_SHADER, e.c_str()));
        }
        glAttachShader(program, compileTestStage(GL_FRAGMENT_SHADER, f.c_str()));
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        // The failure is not fatal, because ASSERT macros cannot be used in a function that
        // returns a value; the test runs on.
        if (!linked) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            ADD_FAILURE() << "test program did not link: " << log;
        }
        // TearDown deletes the program, so callers must not.
        m_programs.push_back(program);
        glUseProgram(program);
        return program;
    }

    void clear()
    {
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // RGBA of the pixel under a point in normalised device coordinates.
    std::array<int, 4> pixelAt(float x, float y) const { return pixelInFramebuffer(kSize, x, y); }

    // The primitives the drawing operation sends down the pipeline.
    template <class Draw>
    GLuint countPrimitives(Draw draw) const
    {
        GLuint query = 0;
        glGenQueries(1, &query);
        // Counts primitives after tessellation and before clipping, so those off screen count too:
        // six vertices drawn as GL_TRIANGLES give 2. The draw must not begin a query of this
        // target itself, as they cannot nest.
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        draw();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint count = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
        glDeleteQueries(1, &query);
        return count;
    }

    static void pointPositionsAtBoundBuffer()
    {
        // The buffer bound to GL_ARRAY_BUFFER at this call is the one recorded, as tightly packed
        // groups of three floats. A core profile also needs a vertex array bound.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
    }

    // Declared before the engine, which receives its address, so that it is destroyed after it.
    TestGraphView view{nullptr};
    std::shared_ptr<TQGraphicsEngine> engine;

private:
    bool m_savedPath = false;
    std::unique_ptr<TestFramebuffer> m_framebuffer;
    std::vector<GLuint> m_programs;
};

// Alpha is ignored, so opaque black and the transparent black left by clear() look the same here.
inline bool isColour(const std::array<int, 4> &pixel, int r, int g, int b, int tolerance = 2)
{
    return std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
           std::abs(pixel[2] - b) <= tolerance;
}

// The real stage files of one program built by the catalogue of a master
// engine of the test's profile, and a view engine holding the busy lock with
// a framebuffer of the test's own.
class CatalogueProgramTest : public ::testing::TestWithParam<int>
{
protected:
    static constexpr int kSize = 65;

    // Copies the stage files of the name (extensions given) and builds its entry.
    void setUpProgram(const QString &name, const QStringList &extensions)
    {
        // The 4.1 master runs its transform-feedback self-test with this stage.
        folder.copyRealStage(QStringLiteral("atomTFShader.vert"));
        for (const QString &extension : extensions)
            folder.copyRealStage(name + QLatin1Char('.') + extension);
        master = std::make_unique<ScopedMasterEngine>(GetParam());
        ASSERT_NE(master->engine(), nullptr);
        TQShaderCatalogue::compileShaderSource(name);
        view = std::make_unique<TestGraphView>(master->context());
        engine = TQViewScene::createEngineWithGraphView_profile(view.get(), GetParam());
        ASSERT_NE(engine, nullptr);
        engine->getBusyLock();
        framebuffer = std::make_unique<TestFramebuffer>(kSize);
        ASSERT_TRUE(framebuffer->isComplete());
        // With the depth test off, later draws cover earlier ones whatever their depth.
        glDisable(GL_DEPTH_TEST);
    }

    void TearDown() override
    {
        // The engine is null when the test never called setUpProgram or it stopped early.
        if (!engine)
            return;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a GL error was left pending";
        framebuffer.reset();
        glBindVertexArray(0);
        engine->releaseBusyLock();
    }

    void clearToWhite() const
    {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    bool isBlack(float x, float y) const
    {
        const auto pixel = pixelInFramebuffer(kSize, x, y);
        return pixel[0] < 8 && pixel[1] < 8 && pixel[2] < 8;
    }

    int blackPixels() const
    {
        // A row is 4 x 65 = 260 bytes, a multiple of four, so the default pack alignment adds no
        // padding and the buffer fits exactly.
        std::vector<unsigned char> rgba(size_t(4 * kSize * kSize));
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int count = 0;
        for (size_t pixel = 0; pixel < rgba.size(); pixel += 4)
            count += rgba[pixel] < 8 ? 1 : 0;
        return count;
    }

    // Members are destroyed in reverse order: engine, view, master engine, then the folder of
    // stage files.
    ScopedShaderFolder folder;
    std::unique_ptr<ScopedMasterEngine> master;
    std::unique_ptr<TestGraphView> view;
    std::shared_ptr<TQGraphicsEngine> engine;
    std::unique_ptr<TestFramebuffer> framebuffer;
};

inline std::string profileName(const ::testing::TestParamInfo<int> &info)
{
    return info.param == kTQProfile320Core ? "Core320" : "Core410";
}
