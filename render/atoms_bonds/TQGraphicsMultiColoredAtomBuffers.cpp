/*
 * Keeps one GL buffer per pie slice beside the base class's record buffers and cuts the draw
 * batches for them. init() has to run before uploadSlices(), because a slice buffer whose name is
 * still 0 is skipped. Batches are cut from records in memory or from the mapped record buffer, and
 * both routes end in cutShaderTablesFromBuiltRecords().
 */
#include "render/atoms_bonds/TQGraphicsMultiColoredAtomBuffers.h"

#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"

#include <vector>

TQGraphicsMultiColoredAtomBuffers::~TQGraphicsMultiColoredAtomBuffers()
{
    for (GLuint &buffer : m_colorBuffers)
        releaseBuffer(buffer);
}

void TQGraphicsMultiColoredAtomBuffers::init()
{
    TQGraphicsAtomBuffers::init();
    if (const auto engine = engineForNames())
        engine->glNames().generateBuffers_count(m_colorBuffers.data(), kColorBufferCount);
}

std::shared_ptr<TQGraphicsMultiColoredAtomBuffers> TQGraphicsMultiColoredAtomBuffers::create()
{
    auto buffers = std::make_shared<TQGraphicsMultiColoredAtomBuffers>();
    buffers->init();
    return buffers;
}

void TQGraphicsMultiColoredAtomBuffers::clear()
{
    TQGraphicsAtomBuffers::clear();
    for (GLuint &buffer : m_colorBuffers)
        releaseBuffer(buffer);
}

void TQGraphicsMultiColoredAtomBuffers::uploadSlices(std::span<const TQPieChartSlices> slices)
{
    // The input groups slices by record, but each buffer holds one slice index for all records.
    // With three records, buffer 2 receives slice 2 of records 0, 1 and 2, in that order.
    std::vector<TQPieChartSlices::Slice> column(slices.size());
    for (int j = 0; j < kColorBufferCount; ++j) {
        if (m_colorBuffers[j] == 0)
            continue;
        for (std::size_t i = 0; i < slices.size(); ++i)
            column[i] = slices[i].slices[j];
        glBindBuffer(GL_ARRAY_BUFFER, m_colorBuffers[j]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(column.size() * sizeof(TQPieChartSlices::Slice)), column.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TQGraphicsMultiColoredAtomBuffers::rebuildShaderTables()
{
    if (total() == 0 || atomDataBufferOne() == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, atomDataBufferOne());
    const auto *records = static_cast<const AtomInstanceRec *>(glMapBuffer(GL_ARRAY_BUFFER, GL_READ_ONLY));
    if (records != nullptr) {
        // total() sets how many mapped records are read, so it must not exceed the number
        // uploaded. If mapping fails, the previous tables stay in place.
        cutShaderTablesFromBuiltRecords({records, total()});
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TQGraphicsMultiColoredAtomBuffers::cutShaderTablesFromBuiltRecords(std::span<const AtomInstanceRec> records)
{
    // Empty input leaves the earlier tables and counts untouched.
    if (records.empty())
        return;
    std::vector<TQGraphicsAtomRenderRec> transparentTable;
    appendBatches(records.data(), 0, records.size(),
                  [](const AtomInstanceRec &record) { return record.sphereStyle; }, transparentTable);
    setTransparent(unsigned(records.size()));
    setOpaque(0);
    setAtomTables(std::move(transparentTable), {});
    setIsDepthFeedbackWaiting(false);
}
