/*
 * Checks who deletes the GL names of an object, depending on whether an engine was active when the
 * object or its names were made. Each test gives a BufferHolder a buffer, destroys the holder and
 * then asks both the engine's queue and GL what became of the name. With a living creator the name
 * is queued until deleteGLObjects; without one it is deleted at once; after the creator's end it
 * is left alone.
 */
#include "render/engine/TQGLNameRegistry.h"
#include "TQRenderTestSupport.h"

#include "render/engine/TQGraphicsObject.h"
#include "render/frame/TQViewScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An object owning one buffer, made the way the drawing classes make theirs.
class BufferHolder : public TQGraphicsObject
{
public:
    // Released here and not in the base class, because the buffer member no longer exists when the
    // base destructor runs.
    ~BufferHolder() override { releaseBuffer(buffer); }

    void makeBufferThroughEngine()
    {
        std::shared_ptr<TQPassContext> engine = engineForNames();
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_NE(engine, nullptr);
        engine->glNames().generateBuffers_count(&buffer, 1);
        bind();
    }
    // Goes past the registry, so no engine has the name on record.
    void makeBufferDirectly()
    {
        glGenBuffers(1, &buffer);
        bind();
    }

    GLuint buffer = 0;

private:
    void bind()
    {
        // glGenBuffers only reserves a name; glIsBuffer says false until the first bind. Without
        // this, the checks that a buffer is gone would pass even if nothing had been deleted.
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
};

class GraphicsObjects : public ::testing::Test
{
protected:
    void SetUp() override { engine = TQViewScene::createEngineWithGraphView_profile(&view, kTQProfile410Core); }

    // Declared before the engine so that it is destroyed after it and the context is still there
    // for the engine's tear-down.
    TestGraphView view{nullptr};
    std::shared_ptr<TQGraphicsEngine> engine;
};

TEST_F(GraphicsObjects, AnObjectMadeUnderTheLockHandsItsNamesToItsCreator)
{
    // Holding the lock makes the engine the active one, which is what init records as creator.
    engine->getBusyLock();
    auto holder = std::make_unique<BufferHolder>();
    holder->init();
    EXPECT_EQ(holder->creator(), engine);
    holder->makeBufferThroughEngine();
    const GLuint buffer = holder->buffer;
    holder.reset();

    EXPECT_EQ(engine->glNames().buffersToDelete(), std::vector<GLuint>{buffer});
    EXPECT_TRUE(contains(engine->glNames().buffersInUse(), buffer));
    engine->deleteGLObjects();
    EXPECT_FALSE(glIsBuffer(buffer));
    engine->releaseBusyLock();
}

TEST_F(GraphicsObjects, AnObjectMadeWithoutAnActiveEngineAdoptsTheEngineThatMakesItsNames)
{
    auto holder = std::make_unique<BufferHolder>();
    holder->init();
    EXPECT_EQ(holder->creator(), nullptr);

    engine->getBusyLock();
    holder->makeBufferThroughEngine();
    engine->releaseBusyLock();
    EXPECT_EQ(holder->creator(), engine);

    const GLuint buffer = holder->buffer;
    holder.reset(); // outside any locked section
    // Queuing needs no lock; the GL deletion waits for the next locked section.
    EXPECT_EQ(engine->glNames().buffersToDelete(), std::vector<GLuint>{buffer});

    engine->getBusyLock();
    engine->deleteGLObjects();
    EXPECT_FALSE(glIsBuffer(buffer));
    engine->releaseBusyLock();
}

TEST_F(GraphicsObjects, NamesOfAnObjectThatNeverHadAnEngineAreDeletedAtOnce)
{
    // No lock is taken in this test, so the context for the direct GL calls is made current by
    // hand.
    ASSERT_TRUE(view.graphicsContext()->makeCurrent());
    auto holder = std::make_unique<BufferHolder>();
    holder->init();
    holder->makeBufferDirectly();
    const GLuint buffer = holder->buffer;
    ASSERT_TRUE(glIsBuffer(buffer));
    holder.reset();
    EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_TRUE(engine->glNames().buffersToDelete().empty());
}

TEST_F(GraphicsObjects, AnObjectOutlivingItsCreatorLeavesNamesToTheCreatorsTearDown)
{
    engine->getBusyLock();
    auto holder = std::make_unique<BufferHolder>();
    holder->init();
    holder->makeBufferThroughEngine();
    const GLuint buffer = holder->buffer;
    engine->releaseBusyLock();
    // The holder is still alive here, yet the engine goes: an object does not keep its creator
    // alive.
    engine.reset();

    ASSERT_TRUE(view.graphicsContext()->makeCurrent());
    EXPECT_FALSE(glIsBuffer(buffer)) << "the engine's tear-down deleted it";
    // GL may hand the freed name out again, so a late delete by the holder could hit this
    // unrelated buffer.
    GLuint reused = 0;
    glGenBuffers(1, &reused);
    glBindBuffer(GL_ARRAY_BUFFER, reused);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    holder.reset();
    EXPECT_TRUE(glIsBuffer(reused)) << "a name reused since is not touched";
    glDeleteBuffers(1, &reused);
}

} // namespace
