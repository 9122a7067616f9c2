#pragma once

#include <algorithm>
#include <span>

// A draw batch of atoms (and of bonds): a run of `total` records of one style from
// record `offset`, drawn by one instanced call with that style's program.
class TQGraphicsAtomRenderRec
{
public:
    TQGraphicsAtomRenderRec() = default;
    TQGraphicsAtomRenderRec(int offset, int style, int total) : m_offset(offset), m_style(style), m_total(total) {}

    int offset() const { return m_offset; }
    void setOffset(int offset) { m_offset = offset; }
    int style() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    int total() const { return m_total; }
    void setTotal(int total) { m_total = total; }

    bool operator==(const TQGraphicsAtomRenderRec &) const = default;

    // The records the batches draw, together.
    static unsigned recordsIn(std::span<const TQGraphicsAtomRenderRec> batches)
    {
        unsigned total = 0;
        for (const TQGraphicsAtomRenderRec &batch : batches)
            total += unsigned(std::max(batch.total(), 0));
        return total;
    }

private:
    int m_offset = 0;
    int m_style = 0;
    int m_total = 0;
};
