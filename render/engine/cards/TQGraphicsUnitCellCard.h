#pragma once

#include "foundation/ValueRecords.h"

#include <memory>

class TQCrystal;

// What a crystal's queued unit-cell frame looks like to its GPU buffers: the
// block of cells it covers and the plot scale its labels are drawn for.
class TQGraphicsUnitCellCard
{
public:
    TQGraphicsUnitCellCard() = default;

    // Keeps the crystal weakly; no cell frame gives no cells.
    void initWithStructure(const std::shared_ptr<TQCrystal> &crystal);
    static std::shared_ptr<TQGraphicsUnitCellCard> createWithStructure(const std::shared_ptr<TQCrystal> &crystal);

    // Not equal to nothing; otherwise the same crystal, cell counts and scale.
    bool isEqual(const TQGraphicsUnitCellCard *other) const;

    const std::weak_ptr<TQCrystal> &crystal() const { return m_crystal; }
    void setCrystal(std::weak_ptr<TQCrystal> crystal) { m_crystal = std::move(crystal); }
    IntVectorRec numCells() const { return m_numCells; }
    void setNumCells(IntVectorRec numCells) { m_numCells = numCells; }
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }

private:
    std::weak_ptr<TQCrystal> m_crystal;
    IntVectorRec m_numCells;
    double m_scale = 0.0;
};
