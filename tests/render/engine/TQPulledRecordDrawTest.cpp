// Planning of pulled record draws without a context: the chunks a run is
// drawn in, the part of the record buffer each views, and the chunk indexes.
#include "render/engine/TQGraphicsCylinderGeometry.h"
#include "render/engine/TQGraphicsPrefabMesh.h"
#include "render/engine/TQPulledRecordDraw.h"

#include <gtest/gtest.h>

// Found by the test's printer through the chunk's enclosing namespace.
void PrintTo(const TQPulledRecordDraw::Chunk &chunk, std::ostream *out)
{
    *out << "{first " << chunk.firstRecord << ", records " << chunk.records << ", view " << chunk.viewOffset << " + "
         << chunk.viewSize << "}";
}

namespace {

constexpr std::size_t kPlanRecordBytes = 196;

using Chunk = TQPulledRecordDraw::Chunk;
using Limits = TQPulledRecordDraw::Limits;

struct ChunkPlanCase {
    const char *name;
    GLuint first;
    GLuint count;
    GLuint chunkRecords;
    Limits limits;
    std::vector<Chunk> expected;
};

const Limits kRangesBy16{true, 16, 1u << 27};
const Limits kRangesBy256{true, 256, 1u << 27};
const Limits kWholeBuffer{false, 1, 1u << 27};

const ChunkPlanCase kChunkPlanCases[] = {
    // Record 5 starts at byte 980: the view starts at the 16-byte boundary below it.
    {"MidBufferInOneChunk", 5, 3, 8, kRangesBy16, {{5, 3, 976, 8 * 196 - 976}}},
    {"AlignedStart", 4, 2, 8, kRangesBy16, {{4, 2, 784, 2 * 196}}},
    {"CoarseAlignment", 5, 3, 8, kRangesBy256, {{5, 3, 768, 8 * 196 - 768}}},
    // Full chunks, then the rest, each viewing only its own records.
    {"OverSeveralChunks",
     10,
     20,
     8,
     kRangesBy16,
     {{10, 8, 1952, 18 * 196 - 1952}, {18, 8, 3520, 26 * 196 - 3520}, {26, 4, 5088, 30 * 196 - 5088}}},
    // Without ranges every chunk views the buffer from its start.
    {"WholeBufferViews", 10, 12, 8, kWholeBuffer, {{10, 8, 0, 18 * 196}, {18, 4, 0, 22 * 196}}},
    {"NothingToDraw", 10, 0, 8, kRangesBy16, {}},
    // A view past the GL's texel limit cannot be drawn pulled at all.
    {"WholeBufferPastTheLimit", 10, 12, 8, {false, 1, 22 * 49 - 1}, {}},
    {"WholeBufferAtTheLimit", 10, 12, 8, {false, 1, 22 * 49}, {{10, 8, 0, 18 * 196}, {18, 4, 0, 22 * 196}}},
    {"ChunkPastTheLimit", 0, 12, 8, {true, 16, 8 * 49 - 1}, {}},
};

class PulledRecordChunkPlan : public ::testing::TestWithParam<ChunkPlanCase>
{
};

INSTANTIATE_TEST_SUITE_P(Cases, PulledRecordChunkPlan, ::testing::ValuesIn(kChunkPlanCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(PulledRecordChunkPlan, ChunksCoverTheRunAndViewTheirRecords)
{
    const ChunkPlanCase &plan = GetParam();
    const std::vector<Chunk> chunks =
        TQPulledRecordDraw::chunksForRun(plan.first, plan.count, kPlanRecordBytes, plan.chunkRecords, plan.limits);
    EXPECT_EQ(chunks, plan.expected);
    for (const Chunk &chunk : chunks) {
        // Every word the chunk's records read lies in its view.
        EXPECT_EQ(chunk.viewOffset % plan.limits.alignment, 0u);
        EXPECT_LE(chunk.viewOffset, std::size_t(chunk.firstRecord) * kPlanRecordBytes);
        EXPECT_EQ(chunk.viewOffset + chunk.viewSize, std::size_t(chunk.firstRecord + chunk.records) * kPlanRecordBytes);
    }
}

TEST(PulledRecordChunkIndexes, EachRecordRepeatsTheMeshOverItsOwnVertices)
{
    const TQGraphicsPrefabMesh strip = TQGraphicsCylinderGeometry::viewFacingStripMesh();
    ASSERT_EQ(strip.vertexCount(), 6u);
    const std::vector<GLuint> indices = TQPulledRecordDraw::chunkIndices(strip.indices, strip.vertexCount(), 3);
    ASSERT_EQ(indices.size(), 3 * strip.indices.size());
    for (std::size_t record = 0; record < 3; ++record) {
        for (std::size_t k = 0; k < strip.indices.size(); ++k) {
            const GLuint index = indices[record * strip.indices.size() + k];
            EXPECT_EQ(index, strip.indices[k] + 6 * record);
            // Corner index % 6 and record index / 6, as the vertex stage reads them.
            EXPECT_EQ(index / 6, record);
            EXPECT_EQ(index % 6, strip.indices[k]);
        }
    }
}

} // namespace
