/*
 * Draws bond batches in steps, leaving out records hidden behind the depth already drawn. In each
 * step the records are mapped and bounded by capsules, the depth those capsules can touch is read
 * back into tiles, every record is marked hidden or kept, and the kept ones are copied into small
 * buffers and handed to the caller's draw callback. As the depth is read anew in each step, bonds
 * drawn in one step can hide bonds of a later one. Marks are indexed by record number in the
 * holder's buffer, but capsules by position within the step's batches. GL is called outside the
 * concurrent loops, which only touch mapped or ordinary memory.
 */
#include "render/atoms_bonds/TQBondOcclusionCulling.h"

#include "platform/TQConcurrent.h"
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

namespace {

// One setting for all instances, atomic so that it can be read and set from different threads.
std::atomic<TQBondOcclusionCulling::Mode> bondOcclusionMode{TQBondOcclusionCulling::Mode::Automatic};

// Records tested or copied by one task of the concurrent loops.
constexpr std::size_t kBondOcclusionChunk = 8192;
// Depth rows read back at a time (a whole number of tile rows): the whole
// depth is never held at once.
constexpr int kBondOcclusionStripRows = 64 * TQOcclusionTiles::kTileSize;
// How long a copy waits for the GL to be done with the buffer it reuses (ns).
constexpr GLuint64 kBondOcclusionFenceWait = GLuint64(10) * 1000 * 1000 * 1000;

GLint bondOcclusionInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Points the read framebuffer at the one being drawn, and the pack state at
// plain rows in memory, for as long as it lives.
class BondOcclusionReadScope
{
public:
    // All the caller's values are queried in the initialisers, before the body changes any of
    // them, so the destructor can put back exactly what was there.
    BondOcclusionReadScope()
        : m_readFramebuffer(bondOcclusionInteger(GL_READ_FRAMEBUFFER_BINDING)),
          m_packBuffer(bondOcclusionInteger(GL_PIXEL_PACK_BUFFER_BINDING)),
          m_alignment(bondOcclusionInteger(GL_PACK_ALIGNMENT)), m_rowLength(bondOcclusionInteger(GL_PACK_ROW_LENGTH)),
          m_skipRows(bondOcclusionInteger(GL_PACK_SKIP_ROWS)), m_skipPixels(bondOcclusionInteger(GL_PACK_SKIP_PIXELS))
    {
        // glReadPixels takes its depth from the read framebuffer, while the coming draws are
        // tested against the draw framebuffer.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(bondOcclusionInteger(GL_DRAW_FRAMEBUFFER_BINDING)));
        // With a pack buffer bound, glReadPixels would take its pointer as an offset into that
        // buffer instead of an address in memory.
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        // Rows of floats are multiples of four bytes long, so this alignment adds no padding and
        // the rows follow each other directly.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    }
    ~BondOcclusionReadScope()
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(m_readFramebuffer));
        glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(m_packBuffer));
        glPixelStorei(GL_PACK_ALIGNMENT, m_alignment);
        glPixelStorei(GL_PACK_ROW_LENGTH, m_rowLength);
        glPixelStorei(GL_PACK_SKIP_ROWS, m_skipRows);
        glPixelStorei(GL_PACK_SKIP_PIXELS, m_skipPixels);
    }
    BondOcclusionReadScope(const BondOcclusionReadScope &) = delete;
    BondOcclusionReadScope &operator=(const BondOcclusionReadScope &) = delete;

private:
    GLint m_readFramebuffer, m_packBuffer, m_alignment, m_rowLength, m_skipRows, m_skipPixels;
};

// Buffer One mapped for reading while it lives (empty when it cannot be).
class BondOcclusionMappedRecords
{
public:
    // Maps from byte 0, so a batch's offset indexes the span directly. If the map fails the span
    // stays empty, which the destructor and the callers take as the sign of failure. The buffer is
    // left bound to GL_ARRAY_BUFFER.
    BondOcclusionMappedRecords(GLuint buffer, std::size_t count) : m_buffer(buffer)
    {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const auto bytes = GLsizeiptr(count * sizeof(BondInstanceRec));
        if (const void *data = glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_READ_BIT))
            m_records = {static_cast<const BondInstanceRec *>(data), count};
    }
    ~BondOcclusionMappedRecords()
    {
        if (m_records.empty())
            return;
        // Bound again because the binding may have moved while this buffer was mapped, as it does
        // in drawKeptPiece.
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    BondOcclusionMappedRecords(const BondOcclusionMappedRecords &) = delete;
    BondOcclusionMappedRecords &operator=(const BondOcclusionMappedRecords &) = delete;
    std::span<const BondInstanceRec> records() const { return m_records; }

private:
    GLuint m_buffer;
    std::span<const BondInstanceRec> m_records;
};

// Calls visit(chunk, record, position) for the records of the batches taken
// one after another (position counts them from 0), in chunks of
// kBondOcclusionChunk positions on all cores: one round of tasks however
// many batches there are.
template <typename Visit>
void bondOcclusionForRecordsOf(std::span<const TQGraphicsBondRenderRec> batches, const Visit &visit)
{
    // Running totals, with the grand total as a last entry. Batches of 5, 0 and 3 records give 0,
    // 5, 5, 8; a chunk beginning at position 5 then finds the third batch, past the empty one.
    std::vector<std::size_t> starts;
    starts.reserve(batches.size() + 1);
    std::size_t total = 0;
    for (const TQGraphicsBondRenderRec &batch : batches) {
        starts.push_back(total);
        total += std::size_t(std::max(batch.total(), 0));
    }
    starts.push_back(total);
    TQConcurrent::concurrentForChunksOf(total, kBondOcclusionChunk, [&](std::size_t chunk, std::size_t begin,
                                                                        std::size_t end) {
        // The last batch starting at or before `begin`.
        auto batch = std::size_t(std::upper_bound(starts.begin(), starts.end() - 1, begin) - starts.begin()) - 1;
        for (std::size_t position = begin; position < end; ++position) {
            // A loop and not a single test, since empty batches share their start with the next
            // one. The last entry of starts ends it, as position stays below the total.
            while (position >= starts[batch + 1])
                ++batch;
            visit(chunk, std::size_t(batches[batch].offset()) + (position - starts[batch]), position);
        }
    });
}

// The loops further down index records and marks by batch offset without checking, so a batch that
// reaches outside the buffer is refused here. The sign tests come before the casts, which would
// turn a negative offset into a huge one.
bool bondOcclusionBatchesFit(std::span<const TQGraphicsBondRenderRec> batches, std::size_t count)
{
    return std::all_of(batches.begin(), batches.end(), [count](const TQGraphicsBondRenderRec &batch) {
        return batch.offset() >= 0 && batch.total() >= 0 && std::size_t(batch.offset()) + batch.total() <= count;
    });
}

} // namespace

TQBondOcclusionCulling::Mode TQBondOcclusionCulling::mode()
{
    return bondOcclusionMode.load();
}

void TQBondOcclusionCulling::setMode(Mode mode)
{
    bondOcclusionMode.store(mode);
}

// Always still answers false for no bonds at all; Automatic leaves the switch for the threshold.
bool TQBondOcclusionCulling::paysFor(unsigned bonds)
{
    switch (mode()) {
    case Mode::Always:
        return bonds > 0;
    case Mode::Never:
        return false;
    case Mode::Automatic:
        break;
    }
    return bonds >= kFewestBondsToCull;
}

// Needs the GL context that owns the buffers and fences to be current. Everything is left null or
// zero, so a second call does nothing and drawKeptPiece makes new buffers when it is next used.
void TQBondOcclusionCulling::cleanUp()
{
    for (int i = 0; i < 2; ++i) {
        if (m_pieceFences[i] != nullptr)
            glDeleteSync(m_pieceFences[i]);
        m_pieceFences[i] = nullptr;
    }
    // Both names are generated together, so the first stands for the pair.
    if (m_pieceBuffers[0] != 0)
        glDeleteBuffers(2, m_pieceBuffers.data());
    m_pieceBuffers = {};
}

// A bond left out must be one that could not have changed a pixel: that
// holds for an ordinary depth test into a single-sampled target whose depth
// is the one read, with no stencil counting the fragments that fail.
bool TQBondOcclusionCulling::stateAllowsCulling()
{
    if (!glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_RASTERIZER_DISCARD))
        return false;
    // With these two functions the stored depth only moves nearer as more is drawn, so a bond
    // found hidden at the read stays hidden until it would have been drawn.
    const GLint function = bondOcclusionInteger(GL_DEPTH_FUNC);
    if (function != GL_LESS && function != GL_LEQUAL)
        return false;
    // The attachment query below uses a name that framebuffer objects have and the default
    // framebuffer, 0, does not.
    if (bondOcclusionInteger(GL_DRAW_FRAMEBUFFER_BINDING) == 0 || bondOcclusionInteger(GL_SAMPLE_BUFFERS) != 0)
        return false;
    GLint depthType = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    return depthType != GL_NONE;
}

// Fills m_tiles with the depth under the box of the step's capsules. False means the tiles cannot
// be used and the step is drawn whole. True with an empty rectangle means no depth had to be read,
// and the records are still marked against the tiles as set up here.
bool TQBondOcclusionCulling::readDepth(const GLMatrix4 &projection, const Capsules &capsules)
{
    GLint view[4] = {};
    glGetIntegerv(GL_VIEWPORT, view);
    GLfloat range[2] = {0.0f, 1.0f};
    glGetFloatv(GL_DEPTH_RANGE, range);
    const TQOcclusionTiles::Viewport viewport{view[0], view[1], view[2], view[3], range[0], range[1]};
    m_tiles.setViewport(viewport);
    m_tiles.setProjection(projection);
    if (m_tiles.isEmpty())
        return false;
    // Only the part of the depth the step's bonds can be tested against.
    const TQOcclusionTiles::PixelRect rect = m_tiles.tilesReadForBox(capsules.low, capsules.high);
    if (rect.isEmpty())
        return true;
    BondOcclusionReadScope scope;
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    // Sized once for a full strip; a shorter last strip uses only the front of it. A rectangle 150
    // tiles high is read as 64, 64 and 22 tile rows.
    m_depthStrip.resize(std::size_t(rect.width) * kBondOcclusionStripRows);
    for (int row = rect.y; row < rect.y + rect.height; row += kBondOcclusionStripRows) {
        const int rows = std::min(kBondOcclusionStripRows, rect.y + rect.height - row);
        // The rectangle counts from the viewport's corner, which glReadPixels needs added, while
        // the tiles take the same numbers without it.
        glReadPixels(viewport.x + rect.x, viewport.y + row, rect.width, rows, GL_DEPTH_COMPONENT, GL_FLOAT,
                     m_depthStrip.data());
        m_tiles.addDepthRect(rect.x, row, rect.width,
                             std::span<const float>(m_depthStrip).first(std::size_t(rect.width) * rows));
    }
    return true;
}

// False is returned before anything is drawn; after true every batch has been dealt with. m_drawn
// then holds the number of records handed to the callback, including hidden ones in parts that
// were drawn whole.
bool TQBondOcclusionCulling::drawBatches(std::span<const TQGraphicsBondRenderRec> batches,
                                         const TQGraphicsBondBuffers &holder,
                                         const TQBondOcclusionBounds::Frame &frame, const GLMatrix4 &projection,
                                         const DrawRuns &draw)
{
    m_drawn = 0;
    if (!stateAllowsCulling() || !bondOcclusionBatchesFit(batches, holder.total()))
        return false;
    std::size_t count = 0;
    for (const TQGraphicsBondRenderRec &batch : batches)
        count += std::size_t(batch.total());
    for (int step = 0; step < kSteps; ++step) {
        // The bounds are cut from the running count by integer division, so neighbouring steps
        // meet without gap or overlap. Ten records in four steps would be cut at 0, 2, 5, 7 and
        // 10.
        const std::vector<TQGraphicsBondRenderRec> part =
            batchesBetween(batches, count * std::size_t(step) / kSteps, count * std::size_t(step + 1) / kSteps);
        drawStep(part, holder, frame, projection, draw);
    }
    // Some megabytes, needed again only by the next frame this big.
    m_hidden = {};
    m_capsules = {};
    m_depthStrip = {};
    m_tiles = {};
    return true;
}

// Measures, marks and draws one step's share of the records. Whatever fails on the way leads to
// drawing more than needed, not to a missing bond.
void TQBondOcclusionCulling::drawStep(std::span<const TQGraphicsBondRenderRec> part,
                                      const TQGraphicsBondBuffers &holder,
                                      const TQBondOcclusionBounds::Frame &frame, const GLMatrix4 &projection,
                                      const DrawRuns &draw)
{
    std::size_t partCount = 0;
    for (const TQGraphicsBondRenderRec &batch : part)
        partCount += std::size_t(batch.total());
    // Starts as if all were kept, so a failed map or depth read ends in the whole draw below.
    std::size_t kept = partCount;
    if (partCount != 0) {
        bool measured = false;
        {
            // The inner block ends the mapping before the callback draws from the same buffer,
            // which GL does not allow while it is mapped this way.
            const BondOcclusionMappedRecords mapped(holder.bondDataBufferOne(), holder.total());
            if (!mapped.records().empty()) {
                capsulesOf(mapped.records(), part, frame, m_capsules);
                measured = true;
            }
        }
        if (measured && readDepth(projection, m_capsules))
            kept = markHidden(holder.total(), part, m_capsules.capsules, m_tiles, m_hidden);
    }
    // Copying nearly every record would cost more than drawing the few hidden.
    if (double(kept) >= kDrawWholeShare * double(partCount)) {
        // An empty part comes here too, as 0 >= 0, and calls the callback with no batches.
        m_drawn += partCount;
        draw(part, holder.bondDataBufferOne());
        return;
    }
    // With kDrawWholeShare at most 1, coming this far means markHidden left some records out in
    // this step, so m_hidden is up to date for this part.
    for (const std::vector<TQGraphicsBondRenderRec> &piece : piecesOf(part, m_hidden, kPieceRecords)) {
        if (!drawKeptPiece(piece, holder, draw)) {
            // The copy failed: the piece is drawn whole, hidden bonds and all.
            for (const TQGraphicsBondRenderRec &batch : piece)
                m_drawn += std::size_t(batch.total());
            draw(piece, holder.bondDataBufferOne());
        }
    }
}

// Copies a piece's kept records into the next of the two buffers, once the
// GL is done with what that buffer held, and draws them.
bool TQBondOcclusionCulling::drawKeptPiece(std::span<const TQGraphicsBondRenderRec> piece,
                                           const TQGraphicsBondBuffers &holder, const DrawRuns &draw)
{
    if (m_pieceBuffers[0] == 0)
        glGenBuffers(2, m_pieceBuffers.data());
    // The buffers take turns, so one can be filled while the GL may still be drawing from the
    // other.
    const int which = m_nextPieceBuffer;
    m_nextPieceBuffer = 1 - which;
    if (GLsync &fence = m_pieceFences[which]; fence != nullptr) {
        // The flush bit makes sure the fence itself has been sent to the GL; an unsent fence might
        // not signal, and the wait would run to its limit.
        const GLenum waited = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kBondOcclusionFenceWait);
        glDeleteSync(fence);
        fence = nullptr;
        // Still read by the GL: not to be written now.
        if (waited != GL_ALREADY_SIGNALED && waited != GL_CONDITION_SATISFIED)
            return false;
    }
    std::vector<TQGraphicsBondRenderRec> packed;
    {
        const BondOcclusionMappedRecords mapped(holder.bondDataBufferOne(), holder.total());
        if (mapped.records().empty())
            return false;
        // The mapping above bound the source buffer to this same target, so the piece's buffer has
        // to be bound before it is measured and mapped.
        glBindBuffer(GL_ARRAY_BUFFER, m_pieceBuffers[which]);
        const auto bytes = GLsizeiptr(kPieceRecords * sizeof(BondInstanceRec));
        GLint size = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        // The store is made on first use and kept at one size for all pieces, so later pieces only
        // map it again.
        if (size != bytes)
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        void *into = glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        if (into == nullptr)
            return false;
        packed = packKept(mapped.records(), piece, m_hidden, {static_cast<BondInstanceRec *>(into), kPieceRecords});
        glBindBuffer(GL_ARRAY_BUFFER, m_pieceBuffers[which]);
        // A failed unmap means the written contents were lost, and an empty list that the kept
        // records did not fit. Either way the caller draws the piece whole from the source buffer.
        if (glUnmapBuffer(GL_ARRAY_BUFFER) != GL_TRUE || packed.empty())
            return false;
    }
    for (const TQGraphicsBondRenderRec &batch : packed)
        m_drawn += std::size_t(batch.total());
    draw(packed, m_pieceBuffers[which]);
    // Set after the draw, so that its signal means the draw has finished reading this buffer. The
    // next turn of the same buffer waits for it before overwriting the records.
    m_pieceFences[which] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    return true;
}

// Cuts positions from (included) to to (excluded) out of the batches laid end to end, keeping each
// style. Batches of 5 records at offset 100 and 4 at offset 200, cut from 3 to 7, give 2 records
// at 103 and 2 at 200. Batches outside the range add nothing.
std::vector<TQGraphicsBondRenderRec> TQBondOcclusionCulling::batchesBetween(
    std::span<const TQGraphicsBondRenderRec> batches, std::size_t from, std::size_t to)
{
    std::vector<TQGraphicsBondRenderRec> part;
    std::size_t first = 0;
    for (const TQGraphicsBondRenderRec &batch : batches) {
        const std::size_t last = first + std::size_t(std::max(batch.total(), 0));
        const std::size_t begin = std::max(first, from);
        const std::size_t end = std::min(last, to);
        if (begin < end)
            part.emplace_back(batch.offset() + int(begin - first), batch.style(), int(end - begin));
        first = last;
    }
    return part;
}

// Stores each capsule at its record's position in the batches, so markHidden must be given the
// same batches in the same order. The joined box decides how much depth readDepth fetches.
void TQBondOcclusionCulling::capsulesOf(std::span<const BondInstanceRec> records,
                                        std::span<const TQGraphicsBondRenderRec> batches,
                                        const TQBondOcclusionBounds::Frame &frame, Capsules &into)
{
    std::size_t count = 0;
    for (const TQGraphicsBondRenderRec &batch : batches)
        count += std::size_t(std::max(batch.total(), 0));
    into.capsules.resize(count);
    // Each chunk's box, joined below; a cache line each, as each is written
    // for every record of its chunk.
    struct alignas(64) BondOcclusionBox {
        std::array<float, 3> low, high;
    };
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const BondOcclusionBox empty{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};
    // A box for each chunk lets the tasks grow them without a lock. The chunk size must be the one
    // the loop uses, or the chunk index would run past the end.
    std::vector<BondOcclusionBox> boxes(TQConcurrent::chunkCount(count, kBondOcclusionChunk), empty);
    bondOcclusionForRecordsOf(batches, [&](std::size_t chunk, std::size_t record, std::size_t position) {
        const TQOcclusionTiles::EyeCapsule capsule = TQBondOcclusionBounds::capsuleOfRecord(records[record], frame);
        into.capsules[position] = capsule;
        BondOcclusionBox &box = boxes[chunk];
        for (int axis = 0; axis < 3; ++axis) {
            // On each axis the box reaches one radius past both ends: ends at 2 and 5 with radius
            // 0.5 give 1.5 to 5.5.
            box.low[axis] = std::min(box.low[axis], std::min(capsule.a[axis], capsule.b[axis]) - capsule.radius);
            box.high[axis] = std::max(box.high[axis], std::max(capsule.a[axis], capsule.b[axis]) + capsule.radius);
        }
    });
    // With no records the box stays inside out, low at plus and high at minus infinity.
    into.low = empty.low;
    into.high = empty.high;
    for (const BondOcclusionBox &box : boxes)
        for (int axis = 0; axis < 3; ++axis) {
            into.low[axis] = std::min(into.low[axis], box.low[axis]);
            into.high[axis] = std::max(into.high[axis], box.high[axis]);
        }
}

// Writes a mark for each record of the batches and returns how many are kept. Marks of other
// records stay as earlier steps left them, so only those of the current part may be relied on.
std::size_t TQBondOcclusionCulling::markHidden(std::size_t records, std::span<const TQGraphicsBondRenderRec> batches,
                                               std::span<const TQOcclusionTiles::EyeCapsule> capsules,
                                               const TQOcclusionTiles &tiles, std::vector<std::uint8_t> &hidden)
{
    if (hidden.size() != records)
        hidden.assign(records, 0);
    std::size_t count = 0;
    for (const TQGraphicsBondRenderRec &batch : batches)
        count += std::size_t(std::max(batch.total(), 0));
    // A cache line each, as each is counted up for every record of its chunk.
    struct alignas(64) BondOcclusionKept {
        std::size_t count = 0;
    };
    std::vector<BondOcclusionKept> keptOfChunk(TQConcurrent::chunkCount(count, kBondOcclusionChunk));
    bondOcclusionForRecordsOf(batches, [&](std::size_t chunk, std::size_t record, std::size_t position) {
        // A record without its capsule is kept.
        const bool hides = position < capsules.size() && tiles.hidesCapsule(capsules[position]);
        // Each mark is a byte of its own, so tasks can write neighbouring marks without a lock;
        // packed bits would not allow that.
        hidden[record] = hides ? 1 : 0;
        keptOfChunk[chunk].count += hides ? 0 : 1;
    });
    std::size_t kept = 0;
    for (const BondOcclusionKept &keptHere : keptOfChunk)
        kept += keptHere.count;
    return kept;
}

// Splits the batches into pieces of at most mostKept kept records. Hidden records stay inside the
// runs, so a piece can also be drawn whole from the source; packKept leaves them out. With
// mostKept 2 and marks 0 1 0 0 1 0, the pieces are records 0 to 2 and 3 to 5.
std::vector<std::vector<TQGraphicsBondRenderRec>> TQBondOcclusionCulling::piecesOf(
    std::span<const TQGraphicsBondRenderRec> batches, const std::vector<std::uint8_t> &hidden, std::size_t mostKept)
{
    std::vector<std::vector<TQGraphicsBondRenderRec>> pieces(1);
    std::size_t keptInPiece = 0;
    for (const TQGraphicsBondRenderRec &batch : batches) {
        const auto first = std::size_t(batch.offset());
        const auto last = first + std::size_t(batch.total());
        std::size_t runStart = first;
        for (std::size_t i = first; i < last; ++i) {
            if (hidden[i] != 0)
                continue;
            // A piece is closed only when one more kept record turns up, so hidden records that
            // follow a full piece still belong to it. If that record is the first of its batch,
            // the run closed here has length 0, which packKept skips.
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
    // A new piece is opened only for a kept record, so this happens just when nothing was kept,
    // and the result is then empty.
    if (keptInPiece == 0)
        pieces.pop_back();
    return pieces;
}

// Works in two passes: counting the kept records fixes where each chunk writes, then the chunks
// are copied concurrently. Chunks keeping 3, 0 and 5 records start at 0, 3 and 3. The order of
// records is unchanged, and the returned batches are offsets into the new buffer.
std::vector<TQGraphicsBondRenderRec> TQBondOcclusionCulling::packKept(std::span<const BondInstanceRec> records,
                                                                     std::span<const TQGraphicsBondRenderRec> batches,
                                                                     const std::vector<std::uint8_t> &hidden,
                                                                     std::span<BondInstanceRec> into)
{
    // Where each chunk's kept records start in `into`, chunks of all batches in order.
    struct PackChunk {
        std::size_t begin, end, to;
    };
    std::vector<PackChunk> chunks;
    std::vector<TQGraphicsBondRenderRec> packed;
    std::size_t to = 0;
    for (const TQGraphicsBondRenderRec &batch : batches) {
        const auto first = std::size_t(batch.offset());
        const auto last = first + std::size_t(batch.total());
        const std::size_t batchStart = to;
        for (std::size_t begin = first; begin < last; begin += kBondOcclusionChunk) {
            const std::size_t end = std::min(last, begin + kBondOcclusionChunk);
            chunks.push_back({begin, end, to});
            to += std::size_t(std::count(hidden.begin() + std::ptrdiff_t(begin), hidden.begin() + std::ptrdiff_t(end),
                                         std::uint8_t(0)));
        }
        // A batch with all its records hidden gets no entry.
        if (to > batchStart)
            packed.emplace_back(int(batchStart), batch.style(), int(to - batchStart));
    }
    // Tested before the first copy, so nothing is written past the end of the target.
    if (to > into.size())
        return {};
    TQConcurrent::concurrentFor(chunks.size(), [&](std::size_t index) {
        const PackChunk &chunk = chunks[index];
        // The chunks' target ranges do not overlap, so the tasks need no lock.
        BondInstanceRec *out = into.data() + chunk.to;
        for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
            if (hidden[i] == 0)
                std::memcpy(out++, &records[i], sizeof(BondInstanceRec));
        }
    });
    return packed;
}
