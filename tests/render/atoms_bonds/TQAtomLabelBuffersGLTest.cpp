// The label holder, its atlas texture and the label capture's input, with a
// view's engine of each drawing path.
#include "render/atoms_bonds/TQGraphicsAtomLabelBuffers.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQGraphicsLabel.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsPrefabProgramInputs.h"
#include "tests/render/TQGLErrorWatch.h"
#include "tests/render/engine/EnginePassTestSupport.h"
#include "tests/support/TQTestLogCapture.h"
#include "foundation/GLMatrix4.h"
#include "model/TQAtom.h"
#include "structure/TQStructure.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class AtomLabelBuffersGL : public EnginePassTest
{
protected:
    void SetUp() override
    {
        start(16, 1.0);
        manager = TQGraphicsAtomsManager::create();
    }
    void TearDown() override
    {
        // The manager hands out GL objects, a transform feedback object and a vertex array among
        // them, so it is released before the base fixture's teardown runs.
        manager.reset();
        EnginePassTest::TearDown();
    }

    // Reads through the copy-read target, which leaves the array buffer binding and the bound
    // vertex array's state as they were. The buffer must hold at least count records, or the read
    // raises a GL error and the result stays zeroed.
    static std::vector<AtomLabelInstanceRec> readRecords(GLuint buffer, std::size_t count)
    {
        std::vector<AtomLabelInstanceRec> records(count);
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, GLsizeiptr(count * sizeof(AtomLabelInstanceRec)), records.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return records;
    }

    std::shared_ptr<TQGraphicsAtomsManager> manager;
};

} // namespace

TEST_P(AtomLabelBuffersGL, TheAtlasTextureHoldsEveryLabelAndTheMapFindsThem)
{
    TQGLErrorWatch watch;
    auto structure = TQStructure::create();
    structure->setAtomLabelType(1);
    std::vector<std::shared_ptr<TQAtom>> atoms;
    for (const char *label : {"O1", "Fe2", "C3"}) {
        auto atom = TQAtom::create();
        atom->setLabel(QString::fromLatin1(label));
        atoms.push_back(atom);
    }
    // A capture source is asked for only off the 3.2 path, and the check on the source buffer
    // below confirms that it exists in just that case.
    const auto buffers = TQGraphicsAtomLabelBuffers::createWithCapture(!TQDrawingPath::use320Profile());
    buffers->setStructure(structure);
    EXPECT_EQ(buffers->atomLabelSourceBuffer() != 0, !TQDrawingPath::use320Profile());
    manager->generateLabelsForAtoms_inStructure_withFont_atSize_withScreenScale_forBuffers(
        atoms, *structure, QStringLiteral("Helvetica"), 12.0f, 2.0f, *buffers);
    // The three short labels fit one atlas, so there is one texture and one batch covering all
    // three records.
    ASSERT_EQ(buffers->labelTextures().size(), 1u);
    EXPECT_EQ(buffers->batches(), std::vector<unsigned>{3u});
    EXPECT_FLOAT_EQ(buffers->glyphScale(), 1.0f);
    // Label images are found first by structure and then by atom pointer, so the atoms have to
    // outlive the lookups made here.
    const auto &images = manager->siteLabelData()[structure];
    ASSERT_EQ(images.size(), 3u);

    glBindTexture(GL_TEXTURE_2D, buffers->labelTextures().front());
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    // Four bytes per texel keep each row on GL's default pack alignment of 4, so rows follow each
    // other without padding and the index below needs no stride.
    std::vector<unsigned char> texels(std::size_t(width * height * 4));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // Each label's rectangle (v downwards from the first uploaded row) holds glyph texels.
    for (const auto &atom : atoms) {
        const auto &label = images.at(atom.get());
        int covered = 0;
        // Texture coordinates are fractions of the atlas, so they are scaled to texels, rounding
        // down. The + 3 picks the alpha byte, and a texel counts as glyph above half coverage. An
        // empty or misplaced rectangle would stay at or below 20.
        for (int y = int(label->texCoordTopLeft().y() * height); y < int(label->texCoordBottomRight().y() * height); ++y)
            for (int x = int(label->texCoordTopLeft().x() * width); x < int(label->texCoordBottomRight().x() * width);
                 ++x)
                covered += texels[std::size_t((y * width + x) * 4 + 3)] > 128 ? 1 : 0;
        EXPECT_GT(covered, 20) << atom->label().toStdString();
    }

    manager->processLabels_forStructure_withBuffers(atoms, *structure, *buffers);
    EXPECT_EQ(buffers->total(), 3u);
    const auto uploaded = readRecords(buffers->atomLabelDataBuffer(), 3);
    // Record 1 belongs to the second atom, \"Fe2\". Its first label coordinate must be the left
    // edge of that atom's rectangle, which shows that records and images are matched by atom.
    EXPECT_FLOAT_EQ(uploaded[1].labelCoords[0], float(images.at(atoms[1].get())->texCoordTopLeft().x()));
}

// The capture reads each record's position from the records as built and
// writes only the view-dependent fields of the data buffer.
TEST_P(AtomLabelBuffersGL, TheLabelCaptureNeverReadsTheBufferItWrites)
{
    if (TQDrawingPath::use320Profile())
        GTEST_SKIP() << "the 3.2 path has no capture";
    TQGLErrorWatch watch;
    std::vector<AtomLabelInstanceRec> built(2);
    built[0].position[0] = 1.0f;
    built[0].position[1] = 2.0f;
    built[0].position[2] = 3.0f;
    // The second record also carries a label offset and a texture coordinate, values the capture
    // has to leave alone. They are compared further down.
    built[1].position[0] = -1.0f;
    built[1].labelOffset = 0.75f;
    built[1].labelCoords[2] = 0.5f;
    const auto buffers = TQGraphicsAtomLabelBuffers::createWithCapture(true);
    ASSERT_NE(buffers->atomLabelSourceBuffer(), buffers->atomLabelDataBuffer());
    buffers->uploadRecords(built);

    const GLuint program = engine->setActiveShaderProgram(QStringLiteral("atomLabelTFShader"));
    ASSERT_NE(program, 0u);
    // A quarter turn about z and a plot centre off the origin.
    GLMatrix4 turn = glMatrixFromMatrixRec(MatrixRec(0, -1, 0, 1, 0, 0, 0, 0, 1));
    TQGraphicsPrefabProgramInputs::setMatrix(program, "orientationMatrix", turn, true);
    TQGraphicsPrefabProgramInputs::setFloats(program, "structureCentre", {0.5f, 0.25f, -1.0f, 0.0f});
    TQGraphicsPrefabProgramInputs::setInts(program, "isDepthFading", {0});

    // Only the captured values matter, so the points are dropped before rasterization.
    glEnable(GL_RASTERIZER_DISCARD);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, manager->labelTransformFeedbackObject());
    // The vertex array has to be bound before the manager sets up the label inputs, since
    // attribute pointers are stored in the bound one.
    glBindVertexArray(manager->labelTransformFeedbackVAO());
    // Fills the data buffer with the built records before the capture starts. Fields the capture
    // skips keep these values, and without the copy they would hold whatever the buffer had
    // before.
    buffers->copySourceToData();
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffers->atomLabelDataBuffer());
    glBeginTransformFeedback(GL_POINTS);
    ASSERT_TRUE(manager->bufferLabelsTFForShader_withOffset_buffers(program, 0, *buffers));
    // Two points, one for each record. The draw mode has to match the GL_POINTS given when the
    // capture began.
    glDrawArrays(GL_POINTS, 0, 2);
    glEndTransformFeedback();
    // The indexed buffer binding belongs to the transform feedback object, so it is cleared while
    // that object is still bound. In the other order the manager's object would keep hold of the
    // data buffer.
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    glDisable(GL_RASTERIZER_DISCARD);
    glBindVertexArray(0);

    const auto captured = readRecords(buffers->atomLabelDataBuffer(), 2);
    // oriMat (1, 2, 3) = (-2, 1, 3), less the centre.
    EXPECT_NEAR(captured[0].labelOrigin[0], -2.5f, 1e-5f);
    EXPECT_NEAR(captured[0].labelOrigin[1], 0.75f, 1e-5f);
    EXPECT_NEAR(captured[0].labelOrigin[2], 4.0f, 1e-5f);
    // The second position (-1, 0, 0) turns to (0, -1, 0), and less the centre's y of 0.25 that
    // gives -1.25.
    EXPECT_NEAR(captured[1].labelOrigin[1], -1.25f, 1e-5f);
    // Depth fading was switched off above, so the capture writes full alpha.
    EXPECT_FLOAT_EQ(captured[0].depthAlpha, 1.0f);
    // Everything ahead of depthAlpha must be untouched byte for byte. The captured fields lie from
    // there on and are checked by value instead.
    EXPECT_EQ(std::memcmp(&captured[1], &built[1], offsetof(AtomLabelInstanceRec, depthAlpha)), 0);
    // The source must come through unchanged, so that a later capture starts from the same built
    // records.
    const auto source = readRecords(buffers->atomLabelSourceBuffer(), 2);
    EXPECT_EQ(std::memcmp(source.data(), built.data(), sizeof(AtomLabelInstanceRec) * 2), 0);
}

TEST_P(AtomLabelBuffersGL, AHolderWithoutASourceBufferIsNotCaptured)
{
    const auto buffers = TQGraphicsAtomLabelBuffers::createWithCapture(false);
    // One record is uploaded so that the data buffer exists, and the refusal can only be due to
    // the absent source.
    buffers->uploadRecords(std::vector<AtomLabelInstanceRec>(1));
    // Has to exist before the call, or the message would already have gone by.
    TQTestLogCapture log;
    // Program 0 will do because the call gives up before it needs a shader.
    EXPECT_FALSE(manager->bufferLabelsTFForShader_withOffset_buffers(0, 0, *buffers));
    EXPECT_TRUE(log.contains(QStringLiteral("Atom data buffer is not a buffer!")));
    buffers->clear();
    EXPECT_EQ(buffers->atomLabelDataBuffer(), 0u);
    EXPECT_EQ(buffers->total(), 0u);
}

// Runs each test above once per profile, with the path's name in the test name.
INSTANTIATE_TEST_SUITE_P(BothPaths, AtomLabelBuffersGL, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);
