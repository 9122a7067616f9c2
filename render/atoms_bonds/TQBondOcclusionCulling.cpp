#include "render/atoms_bonds/TQBondOcclusionCulling.h"

#include "platform/TQConcurrent.h"
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <cstdio>

namespace {

std::atomic<TQBondOcclusionCulling::Mode> bondOcclusionMode{TQBondOcclusionCulling::Mode::Automatic};

// Records tested or copied by one task of the concurrent loops.
constexpr std::size_t kBondOcclusionChunk = 8192;
// Depth rows read back at a time: the whole depth is never held at once.
constexpr int kBondOcclusionStripRows = 16 * TQOcclusionTiles::kTileSize;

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
    BondOcclusionReadScope()
        : m_readFramebuffer(bondOcclusionInteger(GL_READ_FRAMEBUFFER_BINDING)),
          m_packBuffer(bondOcclusionInteger(GL_PIXEL_PACK_BUFFER_BINDING)),
          m_alignment(bondOcclusionInteger(GL_PACK_ALIGNMENT)), m_rowLength(bondOcclusionInteger(GL_PACK_ROW_LENGTH)),
          m_skipRows(bondOcclusionInteger(GL_PACK_SKIP_ROWS)), m_skipPixels(bondOcclusionInteger(GL_PACK_SKIP_PIXELS))
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(bondOcclusionInteger(GL_DRAW_FRAMEBUFFER_BINDING)));
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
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

// How near a record lies, for the order only: the negated depth of the
// middle of its end atoms on the screen (at or behind the eye: nearest).
float bondOcclusionNearness(const BondInstanceRec &record, const TQBondOcclusionBounds::Frame &frame,
                            const GLMatrix4 &projection)
{
    const GLMatrix4 &o = frame.orientation;
    std::array<float, 3> eye{};
    for (int row = 0; row < 3; ++row) {
        eye[row] = o.at(row, 3) + frame.rotation.at(row, 3) - frame.centre[row];
        for (int column = 0; column < 3; ++column)
            eye[row] += o.at(row, column) * 0.5f * (record.endA[column] + record.endB[column]);
    }
    const float *p = projection.m;
    const float w = p[3] * eye[0] + p[7] * eye[1] + p[11] * eye[2] + p[15];
    const float z = p[2] * eye[0] + p[6] * eye[1] + p[10] * eye[2] + p[14];
    return w > 0.0f ? -z / w : std::numeric_limits<float>::infinity();
}

using BondOcclusionHistogram = std::array<std::size_t, 256>;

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

void TQBondOcclusionCulling::cleanUp()
{
    if (m_culledBuffer != 0)
        glDeleteBuffers(1, &m_culledBuffer);
    m_culledBuffer = 0;
}

// A bond left out must be one that could not have changed a pixel: that
// holds for an ordinary depth test into a single-sampled target whose depth
// is the one read, with no stencil counting the fragments that fail.
bool TQBondOcclusionCulling::stateAllowsCulling()
{
    if (!glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_RASTERIZER_DISCARD))
        return false;
    const GLint function = bondOcclusionInteger(GL_DEPTH_FUNC);
    if (function != GL_LESS && function != GL_LEQUAL)
        return false;
    if (bondOcclusionInteger(GL_DRAW_FRAMEBUFFER_BINDING) == 0 || bondOcclusionInteger(GL_SAMPLE_BUFFERS) != 0)
        return false;
    GLint depthType = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    return depthType != GL_NONE;
}

bool TQBondOcclusionCulling::readDepth(const GLMatrix4 &projection)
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
    {
        BondOcclusionReadScope scope;
        if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
        m_depthStrip.resize(std::size_t(viewport.width) * kBondOcclusionStripRows);
        for (int row = 0; row < viewport.height; row += kBondOcclusionStripRows) {
            const int rows = std::min(kBondOcclusionStripRows, viewport.height - row);
            glReadPixels(viewport.x, viewport.y + row, viewport.width, rows, GL_DEPTH_COMPONENT, GL_FLOAT,
                         m_depthStrip.data());
            m_tiles.addDepthRows(row, std::span<const float>(m_depthStrip).first(std::size_t(viewport.width) * rows));
        }
    }
    // The strip is a few megabytes; it is not kept between frames.
    m_depthStrip = {};
    return true;
}

bool TQBondOcclusionCulling::drawBatches(std::span<const TQGraphicsBondRenderRec> batches,
                                         const TQGraphicsBondBuffers &holder,
                                         const TQBondOcclusionBounds::Frame &frame, const GLMatrix4 &projection,
                                         const DrawRuns &draw)
{
    m_nearDrawn = m_farDrawn = 0;
    if (!stateAllowsCulling())
        return false;
    std::vector<TQGraphicsBondRenderRec> runs;
    {
        const BondOcclusionMappedRecords mapped(holder.bondDataBufferOne(), holder.total());
        if (mapped.records().empty() || !bondOcclusionBatchesFit(batches, mapped.records().size()))
            return false;
        runs = nearRuns(mapped.records(), batches, frame, projection, getenv("TQ_CULL_SHARE") ? atof(getenv("TQ_CULL_SHARE")) : kNearShare, m_classes);
    }
    for (const TQGraphicsBondRenderRec &run : runs)
        m_nearDrawn += std::size_t(run.total());
    draw(runs, holder.bondDataBufferOne());
    const bool depthRead = readDepth(projection);
    const BondOcclusionMappedRecords mapped(holder.bondDataBufferOne(), holder.total());
    if (mapped.records().empty())
        return true;
    if (getenv("TQ_CULL_IDEAL")) { std::fill(m_classes.begin(), m_classes.end(), std::uint8_t(FarKept)); size_t k=0; for (auto &b: keptFarBatches(mapped.records(), batches, frame, m_tiles, m_classes)) k+=b.total(); fprintf(stderr, "ideal: kept %zu\n", k); }
    // Without the depth every far bond is kept: the picture stays whole.
    static const TQOcclusionTiles noTiles;
    const std::vector<TQGraphicsBondRenderRec> kept =
        keptFarBatches(mapped.records(), batches, frame, depthRead && !getenv("TQ_CULL_NOTILES") ? m_tiles : noTiles, m_classes);
    for (const TQGraphicsBondRenderRec &batch : kept)
        m_farDrawn += std::size_t(batch.total());
    const bool packed = packIntoCulledBuffer(mapped.records(), batches, m_farDrawn);
    m_classes = {};
    if (packed)
        draw(kept, m_culledBuffer);
    if (getenv("TQ_CULL_DEBUG")) fprintf(stderr, "cull: near %zu (%zu runs) far kept %zu of %zu\n", m_nearDrawn, runs.size(), m_farDrawn, mapped.records().size());
    return true;
}

bool TQBondOcclusionCulling::packIntoCulledBuffer(std::span<const BondInstanceRec> records,
                                                  std::span<const TQGraphicsBondRenderRec> batches,
                                                  std::size_t keptCount)
{
    if (keptCount == 0)
        return false;
    if (m_culledBuffer == 0)
        glGenBuffers(1, &m_culledBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_culledBuffer);
    const auto bytes = GLsizeiptr(keptCount * sizeof(BondInstanceRec));
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    void *into = glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (into == nullptr)
        return false;
    packKept(records, batches, m_classes, {static_cast<BondInstanceRec *>(into), keptCount});
    return glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
}

std::vector<TQGraphicsBondRenderRec> TQBondOcclusionCulling::nearRuns(std::span<const BondInstanceRec> records,
                                                                     std::span<const TQGraphicsBondRenderRec> batches,
                                                                     const TQBondOcclusionBounds::Frame &frame,
                                                                     const GLMatrix4 &projection, double share,
                                                                     std::vector<std::uint8_t> &classes)
{
    classes.assign(records.size(), FarKept);
    std::size_t count = 0;
    for (const TQGraphicsBondRenderRec &batch : batches)
        count += std::size_t(batch.total());
    // The batches' records one after another, as one range of indexes.
    std::vector<std::size_t> starts;
    for (const TQGraphicsBondRenderRec &batch : batches)
        starts.push_back(std::size_t(batch.offset()));
    const auto recordAt = [&](std::size_t index) {
        std::size_t batch = 0;
        while (batch + 1 < batches.size() && index >= std::size_t(batches[batch].total())) {
            index -= std::size_t(batches[batch].total());
            ++batch;
        }
        return starts.empty() ? index : starts[batch] + index;
    };
    const std::size_t chunks = TQConcurrent::chunkCount(count, kBondOcclusionChunk);
    std::vector<std::array<float, 2>> ranges(chunks);
    TQConcurrent::concurrentForChunksOf(count, kBondOcclusionChunk, [&](std::size_t chunk, std::size_t begin,
                                                                         std::size_t end) {
        float low = std::numeric_limits<float>::infinity(), high = -low;
        for (std::size_t i = begin, record = recordAt(begin); i < end; ++i, record = recordAt(i)) {
            const float z = bondOcclusionNearness(records[record], frame, projection);
            if (std::isfinite(z)) {
                low = std::min(low, z);
                high = std::max(high, z);
            }
        }
        ranges[chunk] = {low, high};
    });
    float low = std::numeric_limits<float>::infinity(), high = -low;
    for (const auto &range : ranges) {
        low = std::min(low, range[0]);
        high = std::max(high, range[1]);
    }
    if (!(high > low)) {
        // All at one depth, or not a number: the whole draw is "near".
        high = low + 1.0f;
    }
    std::vector<BondOcclusionHistogram> histograms(chunks);
    TQConcurrent::concurrentForChunksOf(count, kBondOcclusionChunk, [&](std::size_t chunk, std::size_t begin,
                                                                         std::size_t end) {
        BondOcclusionHistogram &histogram = histograms[chunk];
        histogram.fill(0);
        for (std::size_t i = begin, record = recordAt(begin); i < end; ++i, record = recordAt(i)) {
            const float z = bondOcclusionNearness(records[record], frame, projection);
            const float place = (z - low) / (high - low) * 255.0f;
            // NaN lands in the nearest bin, which is drawn first.
            const int bin = place >= 0.0f ? int(std::min(place, 255.0f)) : (place < 0.0f ? 0 : 255);
            classes[record] = std::uint8_t(bin);
            ++histogram[std::size_t(bin)];
        }
    });
    std::size_t nearCount = 0;
    int firstNearBin = 256;
    const auto wanted = std::size_t(std::ceil(share * double(count)));
    while (firstNearBin > 0 && nearCount < wanted) {
        --firstNearBin;
        for (const BondOcclusionHistogram &histogram : histograms)
            nearCount += histogram[std::size_t(firstNearBin)];
    }
    std::vector<TQGraphicsBondRenderRec> runs;
    for (const TQGraphicsBondRenderRec &batch : batches) {
        const auto first = std::size_t(batch.offset());
        const auto last = first + std::size_t(batch.total());
        std::size_t runStart = last;
        for (std::size_t i = first; i <= last; ++i) {
            const bool near = i < last && int(classes[i]) >= firstNearBin;
            if (i < last)
                classes[i] = near ? Near : FarKept;
            if (near && runStart == last)
                runStart = i;
            else if (!near && runStart != last) {
                runs.emplace_back(int(runStart), batch.style(), int(i - runStart));
                runStart = last;
            }
        }
    }
    return runs;
}

std::vector<TQGraphicsBondRenderRec> TQBondOcclusionCulling::keptFarBatches(
    std::span<const BondInstanceRec> records, std::span<const TQGraphicsBondRenderRec> batches,
    const TQBondOcclusionBounds::Frame &frame, const TQOcclusionTiles &tiles, std::vector<std::uint8_t> &classes)
{
    std::vector<TQGraphicsBondRenderRec> kept;
    int packed = 0;
    for (const TQGraphicsBondRenderRec &batch : batches) {
        const auto first = std::size_t(batch.offset());
        const auto count = std::size_t(batch.total());
        std::vector<int> keptOfChunk(TQConcurrent::chunkCount(count, kBondOcclusionChunk), 0);
        TQConcurrent::concurrentForChunksOf(count, kBondOcclusionChunk,
                                            [&](std::size_t chunk, std::size_t begin, std::size_t end) {
            int keptHere = 0;
            for (std::size_t i = first + begin; i < first + end; ++i) {
                if (classes[i] == Near)
                    continue;
                const bool hides = tiles.hidesCapsule(TQBondOcclusionBounds::capsuleOfRecord(records[i], frame));
                classes[i] = hides ? FarHidden : FarKept;
                keptHere += hides ? 0 : 1;
            }
            keptOfChunk[chunk] = keptHere;
        });
        int total = 0;
        for (int keptHere : keptOfChunk)
            total += keptHere;
        if (total > 0)
            kept.emplace_back(packed, batch.style(), total);
        packed += total;
    }
    return kept;
}

void TQBondOcclusionCulling::packKept(std::span<const BondInstanceRec> records,
                                      std::span<const TQGraphicsBondRenderRec> batches,
                                      const std::vector<std::uint8_t> &classes, std::span<BondInstanceRec> into)
{
    // Where each chunk's kept records start in `into`, chunks of all batches in order.
    struct PackChunk {
        std::size_t begin, end, to;
    };
    std::vector<PackChunk> chunks;
    std::size_t to = 0;
    for (const TQGraphicsBondRenderRec &batch : batches) {
        const auto first = std::size_t(batch.offset());
        const auto last = first + std::size_t(batch.total());
        for (std::size_t begin = first; begin < last; begin += kBondOcclusionChunk) {
            const std::size_t end = std::min(last, begin + kBondOcclusionChunk);
            chunks.push_back({begin, end, to});
            to += std::size_t(std::count(classes.begin() + std::ptrdiff_t(begin),
                                         classes.begin() + std::ptrdiff_t(end), std::uint8_t(FarKept)));
        }
    }
    if (to > into.size())
        return;
    TQConcurrent::concurrentFor(chunks.size(), [&](std::size_t index) {
        const PackChunk &chunk = chunks[index];
        BondInstanceRec *out = into.data() + chunk.to;
        for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
            if (classes[i] == FarKept)
                std::memcpy(out++, &records[i], sizeof(BondInstanceRec));
        }
    });
}
