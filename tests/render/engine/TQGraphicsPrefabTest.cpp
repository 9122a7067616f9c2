// A prefab record hands its names to the engine that was active when it was
// made, in the order that engine deletes them.
#include "PrefabGLTestSupport.h"
#include "render/engine/TQGLNameRegistry.h"

#include "render/engine/TQGraphicsEllipsoidPrefab.h"
#include "render/engine/TQGraphicsPrefab.h"

namespace {

class PrefabRecords : public PrefabGLTest
{
};

TEST_P(PrefabRecords, StartEmptyAndBelongToTheActiveEngine)
{
    TQGraphicsEllipsoidPrefab prefab;
    prefab.init();
    EXPECT_EQ(prefab.creator(), engine);
    EXPECT_EQ(prefab.vertexArray(), 0u);
    EXPECT_EQ(prefab.elementBuffer(), 0u);
    EXPECT_EQ(prefab.numberOfElements(), 0u);
    EXPECT_EQ(prefab.detailLevel(), 0);
    EXPECT_TRUE(prefab.arrayBuffers().empty());
    EXPECT_TRUE(prefab.identity().isNull());
    EXPECT_EQ(prefab.bodyTriangles(), 0u);
    EXPECT_EQ(prefab.cutoutTriangles(), 0u);
}

TEST_P(PrefabRecords, ReleaseQueuesTheVertexArrayAndThenBothBuffersEvenAMissingElementBuffer)
{
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    {
        // The inner scope ends the record's life before the checks. Its names are only queued at
        // that point; nothing is deleted until deleteGLObjects() runs.
        TQGraphicsPrefab prefab;
        prefab.init();
        prefab.setVertexArray(vertexArray);
        prefab.setVertexBuffer(vertexBuffer);
        prefab.setInstanceColorBuffer(77); // never deleted by the record
    }
    EXPECT_EQ(engine->glNames().vertexArraysToDelete(), std::vector<GLuint>{vertexArray});
    // No element buffer was set, so its name is still 0 and is queued as such after the vertex
    // buffer. The 77 must not turn up here.
    EXPECT_EQ(engine->glNames().buffersToDelete(), (std::vector<GLuint>{vertexBuffer, 0}));
    engine->deleteGLObjects();
    EXPECT_FALSE(glIsBuffer(vertexBuffer));
}

TEST_P(PrefabRecords, ARecordMadeWithoutAnEngineDeletesItsNamesAtOnce)
{
    // Giving up the busy lock leaves no active engine, so the record made below has a null
    // creator. The lock is taken back at the end of the test.
    engine->releaseBusyLock();
    GLuint vertexBuffer = 0;
    glGenBuffers(1, &vertexBuffer);
    // A generated name becomes a buffer object only once it is bound. Without this bind glIsBuffer
    // would answer false from the start and the check after the scope would prove nothing.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    {
        TQGraphicsPrefab prefab;
        prefab.init();
        EXPECT_EQ(prefab.creator(), nullptr);
        prefab.setVertexBuffer(vertexBuffer);
    }
    EXPECT_FALSE(glIsBuffer(vertexBuffer));
    EXPECT_TRUE(engine->glNames().buffersToDelete().empty());
    engine->getBusyLock();
}

INSTANTIATE_TEST_SUITE_P(OneDrawingPath, PrefabRecords, ::testing::Values(DrawingPath{true}), drawingPathName);

} // namespace
