/*
 * Splits a run of records into chunks, points a buffer texture at the part of the record buffer
 * each chunk needs, and draws it with one shared index list. initWithMesh_recordBytes must come
 * first, as it makes the GL names and reads the limits that the planning depends on. Several
 * drawRecords calls may follow, and finish then takes off the texture view and vertex array they
 * leave bound.
 */
#include "render/engine/TQPulledRecordDraw.h"

#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsPrefabMesh.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace {

// Relaxed access is enough because the flag guards no other data.
std::atomic<bool> pulledRecordsEnabled{true};

constexpr std::size_t kPulledWordBytes = 4;

TQPulledRecordDraw::Limits pulledLimitsOfContext()
{
    TQPulledRecordDraw::Limits limits;
    limits.ranges = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_texture_buffer_range");
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &value);
    limits.maxTexels = std::size_t(std::max(value, 0));
    // The alignment query is an invalid enum where ranges do not exist, so it is made only with
    // them.
    if (limits.ranges) {
        value = 0;
        glGetIntegerv(GL_TEXTURE_BUFFER_OFFSET_ALIGNMENT, &value);
        limits.alignment = std::size_t(std::max(value, 1));
    }
    return limits;
}

} // namespace

TQPulledRecordDraw::~TQPulledRecordDraw()
{
    releaseVertexArray(m_vertexArray);
    releaseBuffer(m_indexBuffer);
    releaseTexture(m_texture);
}

std::vector<GLuint> TQPulledRecordDraw::chunkIndices(std::span<const GLuint> meshIndices, GLuint meshVertices,
                                                     GLuint records)
{
    std::vector<GLuint> indices;
    indices.reserve(std::size_t(records) * meshIndices.size());
    for (GLuint record = 0; record < records; ++record) {
        // With 4 vertices a mesh, the indexes 0, 1, 2 become 8, 9, 10 for record 2.
        const GLuint base = record * meshVertices;
        for (GLuint index : meshIndices)
            indices.push_back(base + index);
    }
    return indices;
}

std::vector<TQPulledRecordDraw::Chunk> TQPulledRecordDraw::chunksForRun(GLuint first, GLuint count,
                                                                        std::size_t recordBytes, GLuint chunkRecords,
                                                                        const Limits &limits)
{
    std::vector<Chunk> chunks;
    if (chunkRecords == 0 || recordBytes == 0)
        return chunks;
    // The last chunk takes what is left: 70000 records at 65536 a chunk give chunks of 65536 and
    // 4464.
    for (GLuint done = 0; done < count;) {
        Chunk chunk;
        chunk.firstRecord = first + done;
        chunk.records = std::min(chunkRecords, count - done);
        const std::size_t start = std::size_t(chunk.firstRecord) * recordBytes;
        const std::size_t end = start + std::size_t(chunk.records) * recordBytes;
        // A range must start on an aligned byte, so the view begins at or before the first record.
        // With 168-byte records, alignment 256 and 10 records from record 3, start is 504 and end
        // 2184: the view starts at 256 and is 1928 bytes, or 482 texels, long.
        chunk.viewOffset = limits.ranges ? start - start % limits.alignment : 0;
        chunk.viewSize = end - chunk.viewOffset;
        // One chunk beyond the limit voids the whole plan, so a run is never drawn in part.
        if (chunk.viewSize / kPulledWordBytes > limits.maxTexels)
            return {};
        chunks.push_back(chunk);
        done += chunk.records;
    }
    return chunks;
}

bool TQPulledRecordDraw::enabled()
{
    return pulledRecordsEnabled.load(std::memory_order_relaxed);
}

void TQPulledRecordDraw::setEnabled(bool enabled)
{
    pulledRecordsEnabled.store(enabled, std::memory_order_relaxed);
}

void TQPulledRecordDraw::initWithMesh_recordBytes(const TQGraphicsPrefabMesh &mesh, std::size_t recordBytes)
{
    if (!creator())
        init();
    m_corners = mesh.positions;
    m_recordBytes = recordBytes;
    m_meshVertices = mesh.vertexCount();
    m_meshIndexCount = GLuint(mesh.indices.size());
    m_limits = pulledLimitsOfContext();
    // Without an engine to register them with, the names come straight from GL.
    if (const std::shared_ptr<TQPassContext> engine = engineForNames()) {
        engine->glNames().generateVertexArrays_count(&m_vertexArray, 1);
        engine->glNames().generateBuffers_count(&m_indexBuffer, 1);
        engine->glNames().generateTextures_count(&m_texture, 1);
    } else {
        glGenVertexArrays(1, &m_vertexArray);
        glGenBuffers(1, &m_indexBuffer);
        glGenTextures(1, &m_texture);
    }
    const std::vector<GLuint> indices = chunkIndices(mesh.indices, m_meshVertices, kRecordsPerChunk);
    // The index buffer binding is part of the vertex array's state, so the array is bound first
    // and unbound while the buffer is still attached to it.
    glBindVertexArray(m_vertexArray);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

// Takes the worst case with ranges, a full chunk plus a whole alignment step, whatever endRecord
// is. A true answer therefore holds for each run below endRecord, while a short run may be refused
// although its own view would fit.
bool TQPulledRecordDraw::canDrawRecordsBelow(GLuint endRecord) const
{
    if (m_vertexArray == 0)
        return false;
    // With ranges a chunk's view is its own records and the alignment before them.
    const std::size_t viewed = m_limits.ranges ? std::size_t(kRecordsPerChunk) * m_recordBytes + m_limits.alignment
                                               : std::size_t(endRecord) * m_recordBytes;
    return viewed / kPulledWordBytes <= m_limits.maxTexels;
}

void TQPulledRecordDraw::setProgramUniforms(GLuint program) const
{
    glUniform1i(glGetUniformLocation(program, "pulledRecords"), kRecordTextureUnit);
    glUniform3fv(glGetUniformLocation(program, "pulledCorners"), GLsizei(m_meshVertices), m_corners.data());
}

void TQPulledRecordDraw::viewRecords(GLuint buffer, const Chunk &chunk) const
{
    if (m_limits.ranges)
        glTexBufferRange(GL_TEXTURE_BUFFER, GL_R32UI, buffer, GLintptr(chunk.viewOffset), GLsizeiptr(chunk.viewSize));
    else
        glTexBuffer(GL_TEXTURE_BUFFER, GL_R32UI, buffer);
}

bool TQPulledRecordDraw::drawRecords(GLuint program, GLuint buffer, GLuint first, GLuint count)
{
    if (m_vertexArray == 0 || program == 0 || buffer == 0 || count == 0)
        return false;
    const std::vector<Chunk> chunks = chunksForRun(first, count, m_recordBytes, kRecordsPerChunk, m_limits);
    if (chunks.empty())
        return false;
    setProgramUniforms(program);
    const GLint wordBase = glGetUniformLocation(program, "pulledWordBase");
    glBindVertexArray(m_vertexArray);
    glActiveTexture(GL_TEXTURE0 + kRecordTextureUnit);
    glBindTexture(GL_TEXTURE_BUFFER, m_texture);
    // No view has this offset, so the first chunk always sets one. Without ranges the chunks all
    // have offset 0, and the view and word base are set once for the run.
    std::size_t viewed = SIZE_MAX;
    for (const Chunk &chunk : chunks) {
        if (chunk.viewOffset != viewed) {
            viewRecords(buffer, chunk);
            // The shader subtracts this from a word's place in the buffer. For a view from byte
            // 256 it is 64, so record 3 of 42-word records starts at texel 126 - 64 = 62.
            glUniform1i(wordBase, GLint(chunk.viewOffset / kPulledWordBytes));
            viewed = chunk.viewOffset;
        }
        // A short chunk uses just the front of the index list, which is laid out record by record.
        // The base vertex moves those indexes on to the chunk's first record.
        glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(chunk.records * m_meshIndexCount), GL_UNSIGNED_INT,
                                 nullptr, GLint(chunk.firstRecord * m_meshVertices));
    }
    glActiveTexture(GL_TEXTURE0);
    return true;
}

void TQPulledRecordDraw::finish()
{
    // No texture has been made yet, so there is no view to take off.
    if (m_texture == 0)
        return;
    // drawRecords leaves unit 0 active, so the records' unit is selected again before its texture
    // is changed.
    glActiveTexture(GL_TEXTURE0 + kRecordTextureUnit);
    glBindTexture(GL_TEXTURE_BUFFER, m_texture);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_R32UI, 0);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}
