#pragma once

#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQPieChartSlices.h"

#include <array>
#include <memory>
#include <span>

// The pie-chart atoms of one structure: atom records plus eight slice
// buffers, one entry (colour, cumulative occupancy) per record and slice.
// The records keep their build order, so entry k of every slice buffer
// belongs to record k; every record is drawn in the transparent call.
class TQGraphicsMultiColoredAtomBuffers : public TQGraphicsAtomBuffers
{
public:
    static constexpr int kColorBufferCount = TQPieChartSlices::kSliceCount;

    TQGraphicsMultiColoredAtomBuffers() = default;
    ~TQGraphicsMultiColoredAtomBuffers() override;

    // The record buffers and the eight slice buffers.
    void init();
    static std::shared_ptr<TQGraphicsMultiColoredAtomBuffers> create();
    void clear() override;

    // Slice j of every record into slice buffer j (static draw).
    void uploadSlices(std::span<const TQPieChartSlices> slices);
    // Every record counts as transparent: runs of equal sphere style in record
    // order make the transparent table, the opaque table stays empty.
    void rebuildShaderTables();
    // The same cut from the records as built, before they are uploaded:
    // nothing reorders them and the capture leaves their styles alone, so
    // these tables hold until the next build.
    void cutShaderTablesFromBuiltRecords(std::span<const AtomInstanceRec> records);

    const std::array<GLuint, kColorBufferCount> &colorBuffers() const { return m_colorBuffers; }

private:
    std::array<GLuint, kColorBufferCount> m_colorBuffers{};
};
