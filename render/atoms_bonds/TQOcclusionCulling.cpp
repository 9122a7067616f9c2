#include "render/atoms_bonds/TQOcclusionCulling.h"

#include "platform/TQConcurrent.h"
#include "render/atoms_bonds/TQAtomOcclusionCulling.h"
#include "render/atoms_bonds/TQBondOcclusionCulling.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

namespace {

// Records tested or copied by one task of the concurrent loops.
constexpr std::size_t kOcclusionCullingChunk = 8192;
// Depth rows read back at a time (a whole number of tile rows): the whole
// depth is never held at once.
constexpr int kOcclusionCullingStripRows = 64 * TQOcclusionTiles::kTileSize;
// How long a copy waits for the GL to be done with the buffer it reuses (ns).
constexpr GLuint64 kOcclusionCullingFenceWait = GLuint64(10) * 1000 * 1000 * 1000;

GLint occlusionCullingInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Points the read framebuffer at the one being drawn, and the pack state at
// plain rows in memory, for as long as it lives.
class OcclusionCullingReadScope
{
public:
    OcclusionCullingReadScope()
        : m_readFramebuffer(occlusionCullingInteger(GL_READ_FRAMEBUFFER_BINDING)),
          m_packBuffer(occlusionCullingInteger(GL_PIXEL_PACK_BUFFER_BINDING)),
          m_alignment(occlusionCullingInteger(GL_PACK_ALIGNMENT)),
          m_rowLength(occlusionCullingInteger(GL_PACK_ROW_LENGTH)),
          m_skipRows(occlusionCullingInteger(GL_PACK_SKIP_ROWS)),
          m_skipPixels(occlusionCullingInteger(GL_PACK_SKIP_PIXELS))
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(occlusionCullingInteger(GL_DRAW_FRAMEBUFFER_BINDING)));
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    }
    ~OcclusionCullingReadScope()
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(m_readFramebuffer));
        glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(m_packBuffer));
        glPixelStorei(GL_PACK_ALIGNMENT, m_alignment);
        glPixelStorei(GL_PACK_ROW_LENGTH, m_rowLength);
        glPixelStorei(GL_PACK_SKIP_ROWS, m_skipRows);
        glPixelStorei(GL_PACK_SKIP_PIXELS, m_skipPixels);
    }
    OcclusionCullingReadScope(const OcclusionCullingReadScope &) = delete;
    OcclusionCullingReadScope &operator=(const OcclusionCullingReadScope &) = delete;

private:
    GLint m_readFramebuffer, m_packBuffer, m_alignment, m_rowLength, m_skipRows, m_skipPixels;
};

// A buffer of records mapped for reading while it lives (empty when it
// cannot be).
template <typename Record>
class OcclusionCullingMappedRecords
{
public:
    OcclusionCullingMappedRecords(GLuint buffer, std::size_t count) : m_buffer(buffer)
    {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const auto bytes = GLsizeiptr(count * sizeof(Record));
        if (const void *data = glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_READ_BIT))
            m_records = {static_cast<const Record *>(data), count};
    }
    ~OcclusionCullingMappedRecords()
    {
        if (m_records.empty())
            return;
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    OcclusionCullingMappedRecords(const OcclusionCullingMappedRecords &) = delete;
    OcclusionCullingMappedRecords &operator=(const OcclusionCullingMappedRecords &) = delete;
    std::span<const Record> records() const { return m_records; }

private:
    GLuint m_buffer;
    std::span<const Record> m_records;
};

// Calls visit(chunk, record, position) for the records of the batches taken
// one after another (position counts them from 0), in chunks of
// kOcclusionCullingChunk positions on all cores: one round of tasks however
// many batches there are.
template <typename Visit>
void occlusionCullingForRecordsOf(std::span<const TQGraphicsAtomRenderRec> batches, const Visit &visit)
{
    std::vector<std::size_t> starts;
    starts.reserve(batches.size() + 1);
    std::size_t total = 0;
    for (const TQGraphicsAtomRenderRec &batch : batches) {
        starts.push_back(total);
        total += std::size_t(std::max(batch.total(), 0));
    }
    starts.push_back(total);
    TQConcurrent::concurrentForChunksOf(total, kOcclusionCullingChunk, [&](std::size_t chunk, std::size_t begin,
                                                                        std::size_t end) {
        // The last batch starting at or before `begin`.
        auto batch = std::size_t(std::upper_bound(starts.begin(), starts.end() - 1, begin) - starts.begin()) - 1;
        for (std::size_t position = begin; position < end; ++position) {
            while (position >= starts[batch + 1])
                ++batch;
            visit(chunk, std::size_t(batches[batch].offset()) + (position - starts[batch]), position);
        }
    });
}

bool occlusionCullingBatchesFit(std::span<const TQGraphicsAtomRenderRec> batches, std::size_t count)
{
    return std::all_of(batches.begin(), batches.end(), [count](const TQGraphicsAtomRenderRec &batch) {
        return batch.offset() >= 0 && batch.total() >= 0 && std::size_t(batch.offset()) + batch.total() <= count;
    });
}

} // namespace

template <typename Kind>
bool TQOcclusionCulling<Kind>::paysFor(unsigned records, unsigned fewest)
{
    switch (mode()) {
    case Mode::Always:
        return records > 0;
    case Mode::Never:
        return false;
    case Mode::Automatic:
        break;
    }
    return records >= fewest;
}

template <typename Kind>
bool TQOcclusionCulling<Kind>::paysNow(unsigned records, unsigned fewest)
{
    if (!paysFor(records, fewest))
        return false;
    if (mode() != Mode::Automatic || m_lastTestedRecords != records || m_lastShareLeftOut >= kLeastShareLeftOut)
        return true;
    return ++m_drawsSinceTest > kDrawsBetweenTrials;
}

template <typename Kind>
void TQOcclusionCulling<Kind>::noteTest(std::size_t records, std::size_t drawn)
{
    m_lastTestedRecords = records;
    m_lastShareLeftOut = records == 0 ? 0.0 : 1.0 - double(std::min(drawn, records)) / double(records);
    m_drawsSinceTest = 0;
}

template <typename Kind>
void TQOcclusionCulling<Kind>::cleanUp()
{
    for (int i = 0; i < 2; ++i) {
        if (m_pieceFences[i] != nullptr)
            glDeleteSync(m_pieceFences[i]);
        m_pieceFences[i] = nullptr;
    }
    if (m_pieceBuffers[0] != 0)
        glDeleteBuffers(2, m_pieceBuffers.data());
    m_pieceBuffers = {};
}

// A record left out must be one that could not have changed a pixel: that
// holds for an ordinary depth test into a single-sampled target whose depth
// is the one read, with no stencil counting the fragments that fail.
template <typename Kind>
bool TQOcclusionCulling<Kind>::stateAllowsCulling()
{
    if (!glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_RASTERIZER_DISCARD))
        return false;
    const GLint function = occlusionCullingInteger(GL_DEPTH_FUNC);
    if (function != GL_LESS && function != GL_LEQUAL)
        return false;
    if (occlusionCullingInteger(GL_DRAW_FRAMEBUFFER_BINDING) == 0 || occlusionCullingInteger(GL_SAMPLE_BUFFERS) != 0)
        return false;
    GLint depthType = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    return depthType != GL_NONE;
}

// The tiles start out hiding nothing, once for the whole draw: a tile a step
// does not read keeps the depth an earlier step read there, and the depth
// drawn since can only have come nearer, so it still hides what it hid.
template <typename Kind>
bool TQOcclusionCulling<Kind>::startTiles(const GLMatrix4 &projection)
{
    GLint view[4] = {};
    glGetIntegerv(GL_VIEWPORT, view);
    GLfloat range[2] = {0.0f, 1.0f};
    glGetFloatv(GL_DEPTH_RANGE, range);
    // A program that writes its own window depth writes it unranged.
    if (Kind::kProgramsWriteDepth) {
        range[0] = 0.0f;
        range[1] = 1.0f;
    }
    m_viewport = {view[0], view[1], view[2], view[3], range[0], range[1]};
    m_tiles.setViewport(m_viewport);
    m_tiles.setProjection(projection);
    return !m_tiles.isEmpty();
}

template <typename Kind>
bool TQOcclusionCulling<Kind>::readDepth(const Capsules &capsules)
{
    const TQOcclusionTiles::Viewport &viewport = m_viewport;
    // Only the part of the depth the step's records can be tested against.
    const TQOcclusionTiles::PixelRect rect = m_tiles.tilesReadForBox(capsules.low, capsules.high);
    if (rect.isEmpty())
        return true;
    OcclusionCullingReadScope scope;
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    m_depthStrip.resize(std::size_t(rect.width) * kOcclusionCullingStripRows);
    for (int row = rect.y; row < rect.y + rect.height; row += kOcclusionCullingStripRows) {
        const int rows = std::min(kOcclusionCullingStripRows, rect.y + rect.height - row);
        glReadPixels(viewport.x + rect.x, viewport.y + row, rect.width, rows, GL_DEPTH_COMPONENT, GL_FLOAT,
                     m_depthStrip.data());
        m_tiles.addDepthRect(rect.x, row, rect.width,
                             std::span<const float>(m_depthStrip).first(std::size_t(rect.width) * rows));
    }
    return true;
}

template <typename Kind>
bool TQOcclusionCulling<Kind>::drawBatches(std::span<const Batch> batches, GLuint buffer, std::size_t count,
                                           const Frame &frame, const GLMatrix4 &projection, const DrawRuns &draw)
{
    m_drawn = 0;
    if (!stateAllowsCulling() || !occlusionCullingBatchesFit(batches, count) || !startTiles(projection))
        return false;
    std::size_t drawnCount = 0;
    for (const Batch &batch : batches)
        drawnCount += std::size_t(batch.total());
    for (int step = 0; step < kSteps; ++step) {
        const std::vector<Batch> part = batchesBetween(batches, drawnCount * std::size_t(step) / kSteps,
                                                       drawnCount * std::size_t(step + 1) / kSteps);
        drawStep(part, buffer, count, frame, draw);
        // The renderer rasterises the step while the next one is measured.
        glFlush();
    }
    noteTest(drawnCount, m_drawn);
    // Some megabytes, needed again only by the next frame this big.
    m_hidden = {};
    m_capsules = {};
    m_depthStrip = {};
    m_tiles = {};
    return true;
}

template <typename Kind>
void TQOcclusionCulling<Kind>::drawStep(std::span<const Batch> part, GLuint buffer, std::size_t count,
                                        const Frame &frame, const DrawRuns &draw)
{
    std::size_t partCount = 0;
    for (const Batch &batch : part)
        partCount += std::size_t(batch.total());
    std::size_t kept = partCount;
    if (partCount != 0) {
        bool measured = false;
        {
            const OcclusionCullingMappedRecords<Record> mapped(buffer, count);
            if (!mapped.records().empty()) {
                capsulesOf(mapped.records(), part, frame, m_capsules);
                measured = true;
            }
        }
        if (measured && readDepth(m_capsules))
            kept = markHidden(count, part, m_capsules.capsules, m_tiles, m_hidden);
    }
    // Copying nearly every record would cost more than drawing the few hidden.
    if (double(kept) >= kDrawWholeShare * double(partCount)) {
        m_drawn += partCount;
        draw(part, buffer);
        return;
    }
    for (const std::vector<Batch> &piece : piecesOf(part, m_hidden, kPieceRecords)) {
        if (!drawKeptPiece(piece, buffer, count, draw)) {
            // The copy failed: the piece is drawn whole, hidden records and all.
            for (const Batch &batch : piece)
                m_drawn += std::size_t(batch.total());
            draw(piece, buffer);
        }
    }
}

// Copies a piece's kept records into the next of the two buffers, once the
// GL is done with what that buffer held, and draws them.
template <typename Kind>
bool TQOcclusionCulling<Kind>::drawKeptPiece(std::span<const Batch> piece, GLuint buffer, std::size_t count,
                                             const DrawRuns &draw)
{
    if (m_pieceBuffers[0] == 0)
        glGenBuffers(2, m_pieceBuffers.data());
    const int which = m_nextPieceBuffer;
    m_nextPieceBuffer = 1 - which;
    if (GLsync &fence = m_pieceFences[which]; fence != nullptr) {
        const GLenum waited = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kOcclusionCullingFenceWait);
        glDeleteSync(fence);
        fence = nullptr;
        // Still read by the GL: not to be written now.
        if (waited != GL_ALREADY_SIGNALED && waited != GL_CONDITION_SATISFIED)
            return false;
    }
    std::vector<Batch> packed;
    {
        const OcclusionCullingMappedRecords<Record> mapped(buffer, count);
        if (mapped.records().empty())
            return false;
        glBindBuffer(GL_ARRAY_BUFFER, m_pieceBuffers[which]);
        const auto bytes = GLsizeiptr(kPieceRecords * sizeof(Record));
        GLint size = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        if (size != bytes)
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        void *into = glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        if (into == nullptr)
            return false;
        packed = packKept(mapped.records(), piece, m_hidden, {static_cast<Record *>(into), kPieceRecords});
        glBindBuffer(GL_ARRAY_BUFFER, m_pieceBuffers[which]);
        if (glUnmapBuffer(GL_ARRAY_BUFFER) != GL_TRUE || packed.empty())
            return false;
    }
    for (const Batch &batch : packed)
        m_drawn += std::size_t(batch.total());
    draw(packed, m_pieceBuffers[which]);
    m_pieceFences[which] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    return true;
}

template <typename Kind>
std::vector<TQGraphicsAtomRenderRec> TQOcclusionCulling<Kind>::batchesBetween(std::span<const Batch> batches,
                                                                             std::size_t from, std::size_t to)
{
    std::vector<TQGraphicsAtomRenderRec> part;
    std::size_t first = 0;
    for (const TQGraphicsAtomRenderRec &batch : batches) {
        const std::size_t last = first + std::size_t(std::max(batch.total(), 0));
        const std::size_t begin = std::max(first, from);
        const std::size_t end = std::min(last, to);
        if (begin < end)
            part.emplace_back(batch.offset() + int(begin - first), batch.style(), int(end - begin));
        first = last;
    }
    return part;
}

template <typename Kind>
void TQOcclusionCulling<Kind>::capsulesOf(std::span<const Record> records, std::span<const Batch> batches,
                                          const Frame &frame, Capsules &into)
{
    std::size_t count = 0;
    for (const TQGraphicsAtomRenderRec &batch : batches)
        count += std::size_t(std::max(batch.total(), 0));
    into.capsules.resize(count);
    // Each chunk's box, joined below; a cache line each, as each is written
    // for every record of its chunk.
    struct alignas(64) OcclusionCullingBox {
        std::array<float, 3> low, high;
    };
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const OcclusionCullingBox empty{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};
    std::vector<OcclusionCullingBox> boxes(TQConcurrent::chunkCount(count, kOcclusionCullingChunk), empty);
    occlusionCullingForRecordsOf(batches, [&](std::size_t chunk, std::size_t record, std::size_t position) {
        const TQOcclusionTiles::EyeCapsule capsule = Bounds::capsuleOfRecord(records[record], frame);
        into.capsules[position] = capsule;
        OcclusionCullingBox &box = boxes[chunk];
        for (int axis = 0; axis < 3; ++axis) {
            box.low[axis] = std::min(box.low[axis], std::min(capsule.a[axis], capsule.b[axis]) - capsule.radius);
            box.high[axis] = std::max(box.high[axis], std::max(capsule.a[axis], capsule.b[axis]) + capsule.radius);
        }
    });
    into.low = empty.low;
    into.high = empty.high;
    for (const OcclusionCullingBox &box : boxes)
        for (int axis = 0; axis < 3; ++axis) {
            into.low[axis] = std::min(into.low[axis], box.low[axis]);
            into.high[axis] = std::max(into.high[axis], box.high[axis]);
        }
}

template <typename Kind>
std::size_t TQOcclusionCulling<Kind>::markHidden(std::size_t records, std::span<const Batch> batches,
                                                 std::span<const TQOcclusionTiles::EyeCapsule> capsules,
                                                 const TQOcclusionTiles &tiles, std::vector<std::uint8_t> &hidden)
{
    if (hidden.size() != records)
        hidden.assign(records, 0);
    std::size_t count = 0;
    for (const TQGraphicsAtomRenderRec &batch : batches)
        count += std::size_t(std::max(batch.total(), 0));
    // A cache line each, as each is counted up for every record of its chunk.
    struct alignas(64) OcclusionCullingKept {
        std::size_t count = 0;
    };
    std::vector<OcclusionCullingKept> keptOfChunk(TQConcurrent::chunkCount(count, kOcclusionCullingChunk));
    occlusionCullingForRecordsOf(batches, [&](std::size_t chunk, std::size_t record, std::size_t position) {
        // A record without its capsule is kept.
        const bool hides = position < capsules.size() && tiles.hidesCapsule(capsules[position]);
        hidden[record] = hides ? 1 : 0;
        keptOfChunk[chunk].count += hides ? 0 : 1;
    });
    std::size_t kept = 0;
    for (const OcclusionCullingKept &keptHere : keptOfChunk)
        kept += keptHere.count;
    return kept;
}

template <typename Kind>
std::vector<std::vector<TQGraphicsAtomRenderRec>> TQOcclusionCulling<Kind>::piecesOf(
    std::span<const Batch> batches, const std::vector<std::uint8_t> &hidden, std::size_t mostKept)
{
    std::vector<std::vector<TQGraphicsAtomRenderRec>> pieces(1);
    std::size_t keptInPiece = 0;
    for (const TQGraphicsAtomRenderRec &batch : batches) {
        const auto first = std::size_t(batch.offset());
        const auto last = first + std::size_t(batch.total());
        std::size_t runStart = first;
        for (std::size_t i = first; i < last; ++i) {
            if (hidden[i] != 0)
                continue;
            if (keptInPiece == mostKept) {
                pieces.back().emplace_back(int(runStart), batch.style(), int(i - runStart));
                pieces.emplace_back();
                keptInPiece = 0;
                runStart = i;
            }
            ++keptInPiece;
        }
        if (runStart < last)
            pieces.back().emplace_back(int(runStart), batch.style(), int(last - runStart));
    }
    if (keptInPiece == 0)
        pieces.pop_back();
    return pieces;
}

template <typename Kind>
std::vector<TQGraphicsAtomRenderRec> TQOcclusionCulling<Kind>::packKept(std::span<const Record> records,
                                                                       std::span<const Batch> batches,
                                                                       const std::vector<std::uint8_t> &hidden,
                                                                       std::span<Record> into)
{
    // Where each chunk's kept records start in `into`, chunks of all batches in order.
    struct PackChunk {
        std::size_t begin, end, to;
    };
    std::vector<PackChunk> chunks;
    std::vector<Batch> packed;
    std::size_t to = 0;
    for (const TQGraphicsAtomRenderRec &batch : batches) {
        const auto first = std::size_t(batch.offset());
        const auto last = first + std::size_t(batch.total());
        const std::size_t batchStart = to;
        for (std::size_t begin = first; begin < last; begin += kOcclusionCullingChunk) {
            const std::size_t end = std::min(last, begin + kOcclusionCullingChunk);
            chunks.push_back({begin, end, to});
            to += std::size_t(std::count(hidden.begin() + std::ptrdiff_t(begin), hidden.begin() + std::ptrdiff_t(end),
                                         std::uint8_t(0)));
        }
        if (to > batchStart)
            packed.emplace_back(int(batchStart), batch.style(), int(to - batchStart));
    }
    if (to > into.size())
        return {};
    TQConcurrent::concurrentFor(chunks.size(), [&](std::size_t index) {
        const PackChunk &chunk = chunks[index];
        Record *out = into.data() + chunk.to;
        for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
            if (hidden[i] == 0)
                std::memcpy(out++, &records[i], sizeof(Record));
        }
    });
    return packed;
}

template class TQOcclusionCulling<TQBondOcclusionKind>;
template class TQOcclusionCulling<TQAtomOcclusionKind>;
