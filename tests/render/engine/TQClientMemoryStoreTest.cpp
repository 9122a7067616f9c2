// Buffer stores made from memory of our own: the GL reads and maps our pages;
// memory let go of (the store replaced or the buffer deleted) is freed only
// once the GL has done the draws queued before; without the extension, or
// with the switch off, every store is the GL's own and works as before.
#include "../OffscreenGLContext.h"
#include "../TQClientMemorySwitchScope.h"
#include "platform/TQLog.h"
#include "render/engine/TQClientMemoryStore.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphicsEngine.h"
#include "tests/support/GLTestStages.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kStoreTestView = 256;
constexpr std::array<unsigned char, 4> kFirstTexel = {250, 60, 10, 255};
constexpr std::array<unsigned char, 4> kSecondTexel = {20, 200, 90, 255};

std::size_t storeTestPage()
{
    return std::size_t(sysconf(_SC_PAGESIZE));
}

std::vector<unsigned char> storeTestReadBack(GLuint buffer, std::size_t bytes)
{
    std::vector<unsigned char> read(bytes);
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, GLsizeiptr(bytes), read.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return read;
}

std::vector<unsigned char> storeTestPattern(std::size_t bytes, unsigned char first)
{
    std::vector<unsigned char> pattern(bytes);
    std::iota(pattern.begin(), pattern.end(), first);
    return pattern;
}

// A store written through a mapping reads back as written.
void expectMappedWritesReadBack(GLuint buffer, std::size_t bytes)
{
    const std::vector<unsigned char> pattern = storeTestPattern(bytes, 7);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    void *mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), GL_MAP_WRITE_BIT);
    ASSERT_NE(mapped, nullptr);
    std::memcpy(mapped, pattern.data(), bytes);
    EXPECT_EQ(glUnmapBuffer(GL_ARRAY_BUFFER), GLboolean(GL_TRUE));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(storeTestReadBack(buffer, bytes), pattern);
}

// Every pixel of a full-view triangle takes the first texel of a texture
// buffer: the renderer reads the buffer while it rasterises, after the draw
// call has returned.
class TexelDraw
{
public:
    explicit TexelDraw(bool use410)
    {
        const char *version = use410 ? "#version 410 core\n" : "#version 150 core\n";
        const std::string vertex = std::string(version) +
                                   "void main() {\n"
                                   "    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
                                   "    gl_Position = vec4(corner, 0.0, 1.0);\n"
                                   "}\n";
        const std::string fragment = std::string(version) +
                                     "uniform samplerBuffer texels;\n"
                                     "out vec4 colour;\n"
                                     "void main() { colour = texelFetch(texels, 0); }\n";
        m_program = glCreateProgram();
        for (const auto &[type, source] : {std::pair{GLenum(GL_VERTEX_SHADER), vertex.c_str()},
                                           std::pair{GLenum(GL_FRAGMENT_SHADER), fragment.c_str()}}) {
            const GLuint stage = compileTestStage(type, source);
            glAttachShader(m_program, stage);
            glDeleteShader(stage);
        }
        glLinkProgram(m_program);
        glGenVertexArrays(1, &m_vertexArray);
        glGenTextures(1, &m_texture);
    }
    ~TexelDraw()
    {
        glDeleteTextures(1, &m_texture);
        glDeleteVertexArrays(1, &m_vertexArray);
        glDeleteProgram(m_program);
    }
    TexelDraw(const TexelDraw &) = delete;
    TexelDraw &operator=(const TexelDraw &) = delete;

    void draw(GLuint buffer)
    {
        glUseProgram(m_program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_BUFFER, m_texture);
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA8, buffer);
        glUniform1i(glGetUniformLocation(m_program, "texels"), 0);
        glBindVertexArray(m_vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glUseProgram(0);
    }

private:
    GLuint m_program = 0;
    GLuint m_vertexArray = 0;
    GLuint m_texture = 0;
};

std::array<unsigned char, 4> storeTestPixel(int x, int y)
{
    std::array<unsigned char, 4> rgba{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

class ClientMemoryStores : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        context = std::make_unique<OffscreenGLContext>(GetParam() ? 4 : 3, GetParam() ? 1 : 2, kStoreTestView);
        ASSERT_TRUE(context->isReady());
        glGenBuffers(GLsizei(buffers.size()), buffers.data());
    }
    void TearDown() override
    {
        if (!context || !context->isReady())
            return;
        glDeleteBuffers(GLsizei(buffers.size()), buffers.data());
        store.didDeleteBuffers(buffers);
        store.finishAndFreeRetired();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    std::unique_ptr<OffscreenGLContext> context;
    std::array<GLuint, 2> buffers{};
    TQClientMemoryStore store;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, ClientMemoryStores, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Path410" : "Path320"; });

TEST_P(ClientMemoryStores, AStoreIsOurPagesWhichTheGLReadsAndMaps)
{
    ASSERT_TRUE(store.isAvailable()) << "the renderer here takes stores of our memory";
    const std::size_t bytes = 3 * storeTestPage() + 100;
    auto *const memory = static_cast<unsigned char *>(store.makeStore(buffers[0], GLsizeiptr(bytes), GL_DYNAMIC_COPY));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % storeTestPage(), 0u);
    EXPECT_EQ(store.memoryOf(buffers[0]), memory);
    EXPECT_EQ(store.liveBytes(), 4 * storeTestPage());

    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(std::size_t(size), bytes) << "the store has the size asked for, not the whole pages";
    EXPECT_EQ(glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), GL_MAP_READ_BIT | GL_MAP_WRITE_BIT), memory);
    EXPECT_EQ(glUnmapBuffer(GL_ARRAY_BUFFER), GLboolean(GL_TRUE));
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    const std::vector<unsigned char> written = storeTestPattern(bytes, 3);
    std::memcpy(memory, written.data(), bytes);
    EXPECT_EQ(storeTestReadBack(buffers[0], bytes), written) << "the GL reads our memory itself";
    expectMappedWritesReadBack(buffers[0], bytes);
}

TEST_P(ClientMemoryStores, WithTheSwitchOffEveryStoreIsTheGLsOwn)
{
    const TQClientMemorySwitchScope off(false);
    EXPECT_FALSE(store.isAvailable());
    EXPECT_EQ(store.makeStore(buffers[0], 5000, GL_DYNAMIC_COPY), nullptr);
    EXPECT_EQ(store.memoryOf(buffers[0]), nullptr);
    EXPECT_EQ(store.liveBytes(), 0u);
    expectMappedWritesReadBack(buffers[0], 5000);
}

// The draw reads the texel while the renderer rasterises, which it does only
// once the commands are flushed; the store goes before then. Memory freed at
// once would be read after it has gone. The next draw reads the new store:
// it is the GL's own, not the new texel written into our freed memory.
TEST_P(ClientMemoryStores, AReplacedStoreIsFreedOnlyOnceTheDrawsQueuedBeforeAreDone)
{
    ASSERT_TRUE(store.isAvailable());
    TexelDraw texelDraw(GetParam());
    auto *const memory = static_cast<unsigned char *>(store.makeStore(buffers[0], 4, GL_STATIC_DRAW));
    ASSERT_NE(memory, nullptr);
    std::memcpy(memory, kFirstTexel.data(), 4);
    texelDraw.draw(buffers[0]);
    // Of the size and usage of ours.
    store.makeGLStore(buffers[0], 4, kSecondTexel.data(), GL_STATIC_DRAW);
    EXPECT_EQ(store.memoryOf(buffers[0]), nullptr);
    EXPECT_EQ(store.liveBytes(), 0u);
    EXPECT_EQ(store.retiredBytes(), storeTestPage()) << "kept while a draw issued before may read it";
    store.freeFinished();
    glFinish();
    EXPECT_EQ(storeTestPixel(kStoreTestView / 2, kStoreTestView / 2), kFirstTexel)
        << "the draw read the store it was issued with";
    store.freeFinished();
    EXPECT_EQ(store.retiredBytes(), 0u) << "freed once the GL is done";

    texelDraw.draw(buffers[0]);
    glFinish();
    EXPECT_EQ(storeTestPixel(1, 1), kSecondTexel);
}

TEST_P(ClientMemoryStores, DeletedBuffersKeepTheirMemoryUntilTheDrawsQueuedBeforeAreDone)
{
    ASSERT_TRUE(store.isAvailable());
    TexelDraw texelDraw(GetParam());
    for (const GLuint buffer : buffers) {
        auto *const memory = static_cast<unsigned char *>(store.makeStore(buffer, 4, GL_STATIC_DRAW));
        ASSERT_NE(memory, nullptr);
        std::memcpy(memory, kFirstTexel.data(), 4);
    }
    texelDraw.draw(buffers[1]);
    glDeleteBuffers(GLsizei(buffers.size()), buffers.data());
    store.didDeleteBuffers(buffers);
    buffers = {};
    EXPECT_EQ(store.liveBytes(), 0u);
    EXPECT_EQ(store.retiredBytes(), 2 * storeTestPage());
    store.freeFinished();
    glFinish();
    EXPECT_EQ(storeTestPixel(kStoreTestView - 1, kStoreTestView - 1), kFirstTexel);
    store.freeFinished();
    EXPECT_EQ(store.retiredBytes(), 0u);
}

TEST_P(ClientMemoryStores, AStoreOfOursReplacedByAnotherOfOursRetiresTheFirst)
{
    ASSERT_TRUE(store.isAvailable());
    void *const first = store.makeStore(buffers[0], 100, GL_DYNAMIC_COPY);
    void *const second = store.makeStore(buffers[0], 200, GL_DYNAMIC_COPY);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(store.memoryOf(buffers[0]), second);
    EXPECT_EQ(store.liveBytes(), storeTestPage());
    glFinish();
    store.freeFinished();
    EXPECT_EQ(store.retiredBytes(), 0u);
    expectMappedWritesReadBack(buffers[0], 200);
}

TEST_P(ClientMemoryStores, AnErrorLeftByEarlierWorkIsReportedNotTakenForARefusal)
{
    ASSERT_TRUE(store.isAvailable());
    QStringList lines;
    const TQLog::Sink previous = TQLog::setProcessLogSink([&lines](const QString &line) { lines.append(line); });
    glEnable(GL_TEXTURE_2D); // not a capability of a core context: GL_INVALID_ENUM
    void *const memory = store.makeStore(buffers[0], 64, GL_DYNAMIC_COPY);
    TQLog::setProcessLogSink(previous);
    EXPECT_NE(memory, nullptr);
    EXPECT_TRUE(store.isAvailable());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().contains(QStringLiteral("left by earlier work"))) << lines.front().toStdString();
    EXPECT_TRUE(lines.front().contains(TQGLChecks::translateGLError(GL_INVALID_ENUM)));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}


// A context of each path made in a process that Mesa was told, from its
// start, to leave the extension out of: every store is the GL's own and works.
TEST(ClientMemoryStoresWithoutTheExtension, DISABLED_EveryStoreIsTheGLsOwnOnBothPaths)
{
    ASSERT_TRUE(qgetenv("MESA_EXTENSION_OVERRIDE").contains("-GL_AMD_pinned_memory"));
    for (const bool use410 : {false, true}) {
        SCOPED_TRACE(use410 ? "4.1" : "3.2");
        OffscreenGLContext context(use410 ? 4 : 3, use410 ? 1 : 2, 16);
        ASSERT_TRUE(context.isReady());
        ASSERT_FALSE(QOpenGLContext::currentContext()->hasExtension(QByteArrayLiteral("GL_AMD_pinned_memory")));
        TQClientMemoryStore store;
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        EXPECT_FALSE(store.isAvailable());
        EXPECT_EQ(store.makeStore(buffer, 300, GL_DYNAMIC_COPY), nullptr);
        EXPECT_EQ(store.liveBytes(), 0u);
        expectMappedWritesReadBack(buffer, 300);
        glDeleteBuffers(1, &buffer);
        store.didDeleteBuffers({&buffer, 1});
        EXPECT_EQ(store.retiredBytes(), 0u);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// Mesa reads the extensions to leave out once a process, before its first
// context (which Qt may make at start-up): the check above runs in a process
// of its own, started with them.
TEST(ClientMemoryStoresWithoutTheExtension, EveryStoreIsTheGLsOwnInAProcessWithoutIt)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MESA_EXTENSION_OVERRIDE"), QStringLiteral("-GL_AMD_pinned_memory"));
    // The child runs its one case whatever shard of the run this process is.
    for (const char *sharding : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE"})
        environment.remove(QString::fromLatin1(sharding));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ClientMemoryStoresWithoutTheExtension.DISABLED_*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
