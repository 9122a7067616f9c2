/*
 * Checks the engine's record of GL names and of lent texture units. A generated name is listed as
 * in use; a delete call only queues it, and deleteGLObjects removes it from GL and from both
 * lists. destroyBuffer does this in one step, and the engine's tear-down takes whatever is left. A
 * new engine already owns names, so the tests compare with lists taken at their start instead of
 * with empty ones.
 */
#include "render/engine/TQGLNameRegistry.h"
#include "TQRenderTestSupport.h"
#include "render/frame/TQViewScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class GraphicsRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = TQViewScene::createEngineWithGraphView_profile(&view, kTQProfile410Core);
        engine->getBusyLock();
    }
    // Runs before the members are destroyed, so the lock is free again by the time the engine is
    // torn down.
    void TearDown() override { engine->releaseBusyLock(); }

    TestGraphView view{nullptr};
    std::shared_ptr<TQGraphicsEngine> engine;
};

TEST_F(GraphicsRegistry, AReleasedBufferStaysInUseUntilTheFrameDrainsTheQueue)
{
    // A view's engine already holds the buffers of its fixed geometry.
    std::vector<GLuint> expected = engine->glNames().buffersInUse();
    GLuint buffers[2] = {0, 0};
    engine->glNames().generateBuffers_count(buffers, 2);
    ASSERT_NE(buffers[0], 0u);
    // A generated name counts as a buffer for glIsBuffer only once it has been bound, and the
    // checks below rely on that.
    for (GLuint buffer : buffers)
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The vectors are compared element by element, so this also fixes that new names are appended
    // in the order they were generated.
    expected.insert(expected.end(), {buffers[0], buffers[1]});
    EXPECT_EQ(engine->glNames().buffersInUse(), expected);

    engine->glNames().deleteBuffer(buffers[0]);
    // Between the request and the drain the name stands in both lists and the GL object still
    // exists.
    EXPECT_TRUE(contains(engine->glNames().buffersInUse(), buffers[0]));
    EXPECT_EQ(engine->glNames().buffersToDelete(), std::vector<GLuint>{buffers[0]});
    EXPECT_TRUE(glIsBuffer(buffers[0]));

    engine->deleteGLObjects();
    // Only the drained name may go; the others keep their order.
    expected.erase(std::find(expected.begin(), expected.end(), buffers[0]));
    EXPECT_EQ(engine->glNames().buffersInUse(), expected);
    EXPECT_TRUE(engine->glNames().buffersToDelete().empty());
    EXPECT_FALSE(glIsBuffer(buffers[0]));
    EXPECT_TRUE(glIsBuffer(buffers[1]));
}

TEST_F(GraphicsRegistry, EveryKindIsDrainedAndForgotten)
{
    // A view's engine already holds its preview targets and colour scales.
    const std::vector<GLuint> texturesAtCreation = engine->glNames().texturesInUse();
    const std::vector<GLuint> framebuffersAtCreation = engine->glNames().framebuffersInUse();
    const std::vector<GLuint> vertexArraysAtCreation = engine->glNames().vertexArraysInUse();
    GLuint vertexArray = 0, texture = 0, framebuffer = 0;
    engine->glNames().generateVertexArrays_count(&vertexArray, 1);
    engine->glNames().generateTextures_count(&texture, 1);
    engine->glNames().generateFrameBuffers_count(&framebuffer, 1);
    // Vertex arrays, textures and framebuffers become objects on their first bind; without it the
    // glIs checks at the end would prove nothing.
    glBindVertexArray(vertexArray);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glCreateShader makes the object at once, so it needs no bind. The shader is attached to no
    // program, so GL deletes it straight away when the queue is drained.
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);

    engine->glNames().deleteVertexArray(vertexArray);
    engine->glNames().deleteTexture(texture);
    engine->glNames().deleteFramebuffer(framebuffer);
    engine->glNames().deleteShader(shader);
    engine->deleteGLObjects();

    EXPECT_EQ(engine->glNames().vertexArraysInUse(), vertexArraysAtCreation);
    EXPECT_EQ(engine->glNames().texturesInUse(), texturesAtCreation);
    EXPECT_EQ(engine->glNames().framebuffersInUse(), framebuffersAtCreation);
    EXPECT_TRUE(engine->glNames().shadersToDelete().empty());
    EXPECT_FALSE(glIsVertexArray(vertexArray));
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsShader(shader));
}

TEST_F(GraphicsRegistry, ACountOfZeroOrLessRecordsNothing)
{
    GLuint names[1] = {0};
    const std::size_t texturesAtCreation = engine->glNames().texturesInUse().size();
    const std::size_t buffersAtCreation = engine->glNames().buffersInUse().size();
    // Neither zero nor a negative count may reach the record, and the caller's array stays
    // untouched.
    engine->glNames().generateBuffers_count(names, 0);
    engine->glNames().generateTextures_count(names, -1);
    EXPECT_EQ(engine->glNames().buffersInUse().size(), buffersAtCreation);
    EXPECT_EQ(engine->glNames().texturesInUse().size(), texturesAtCreation);
    EXPECT_EQ(names[0], 0u);
}

TEST_F(GraphicsRegistry, ADestroyedBufferSkipsTheQueue)
{
    const std::vector<GLuint> buffersAtCreation = engine->glNames().buffersInUse();
    GLuint buffer = 0;
    engine->glNames().generateBuffers_count(&buffer, 1);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Unlike deleteBuffer, this takes effect before any drain: the name leaves the in-use list and
    // GL at once and is never seen in the queue.
    engine->glNames().destroyBuffer(buffer);
    EXPECT_EQ(engine->glNames().buffersInUse(), buffersAtCreation);
    EXPECT_TRUE(engine->glNames().buffersToDelete().empty());
    EXPECT_FALSE(glIsBuffer(buffer));
}

TEST_F(GraphicsRegistry, TheNinthTextureUnitLoanFailsCleanly)
{
    // Eight units can be lent, 8 to 15, in rising order.
    for (int unit = 8; unit <= 15; ++unit)
        EXPECT_EQ(engine->getTextureUnit(), std::optional<GLenum>(GL_TEXTURE0 + unit));
    EXPECT_EQ(engine->getTextureUnit(), std::nullopt);
    EXPECT_EQ(engine->textureUnits().size(), 8u) << "a failed loan lends nothing";

    // With all the others still lent, the next loan has to fill the gap at 11.
    engine->releaseTextureUnit(GL_TEXTURE0 + 11);
    EXPECT_EQ(engine->getTextureUnit(), std::optional<GLenum>(GL_TEXTURE0 + 11));

    engine->releaseAllTextureUnits();
    // After everything is given back, lending starts at 8 again, not after the last unit lent.
    EXPECT_EQ(engine->getTextureUnit(), std::optional<GLenum>(GL_TEXTURE0 + 8));
}

TEST_F(GraphicsRegistry, GivingBackAUnitThatIsNotLentChangesNothing)
{
    engine->getTextureUnit();
    // Unit 8 is the only one lent. Units 3 and 0 lie below the lending range, 12 lies inside it
    // but is free, and 7 is smaller than GL_TEXTURE0 and so no unit at all.
    for (GLenum unit : {GLenum(GL_TEXTURE0 + 3), GLenum(GL_TEXTURE0 + 12), GLenum(GL_TEXTURE0), GLenum(7)})
        engine->releaseTextureUnit(unit);
    // The list holds plain indices, whereas loans and returns use GL_TEXTURE0 plus the index.
    EXPECT_EQ(engine->textureUnits(), std::vector<int>{8});
}

TEST(GraphicsEngineTearDown, DeletesEveryNameStillInUse)
{
    // Lives outside the inner block, so its context survives the engine and can be asked about the
    // names afterwards.
    TestGraphView view{nullptr};
    GLuint buffer = 0, texture = 0;
    {
        auto engine = TQViewScene::createEngineWithGraphView_profile(&view, kTQProfile410Core);
        engine->getBusyLock();
        engine->glNames().generateBuffers_count(&buffer, 1);
        engine->glNames().generateTextures_count(&texture, 1);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        // The names are left in use and unqueued on purpose: only the engine's destructor, at the
        // end of this block, can delete them.
        engine->releaseBusyLock();
    }
    ASSERT_TRUE(view.graphicsContext()->makeCurrent());
    EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_FALSE(glIsTexture(texture));
}

} // namespace
