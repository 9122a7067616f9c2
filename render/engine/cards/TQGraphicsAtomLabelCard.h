#pragma once

#include "foundation/ValueRecords.h"

#include <QString>

#include <memory>

class TQAtom;
class TQStructure;

// What one queued atom label looks like to its GPU records. A comparison
// also notes whether the text itself changed, which decides whether the
// glyph texture must be drawn again.
class TQGraphicsAtomLabelCard
{
public:
    TQGraphicsAtomLabelCard() = default;

    // The label is the structure's text for the atom; labelChanged starts YES.
    void initWithAtom_structure(const std::shared_ptr<TQAtom> &atom, const TQStructure &structure);
    static std::shared_ptr<TQGraphicsAtomLabelCard> createWithAtom_structure(const std::shared_ptr<TQAtom> &atom,
                                                                            const TQStructure &structure);

    // First sets this card's labelChanged to whether the texts differ, then
    // compares the atom itself, radius, fractional position and text.
    bool isEqual(const TQGraphicsAtomLabelCard &other);

    const std::shared_ptr<TQAtom> &atom() const { return m_atom; }
    void setAtom(std::shared_ptr<TQAtom> atom) { m_atom = std::move(atom); }
    float radius() const { return m_radius; }
    void setRadius(float radius) { m_radius = radius; }
    VectorRec fracCoordinates() const { return m_fracCoordinates; }
    void setFracCoordinates(VectorRec coordinates) { m_fracCoordinates = coordinates; }
    const QString &label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    bool labelChanged() const { return m_labelChanged; }
    void setLabelChanged(bool changed) { m_labelChanged = changed; }

private:
    std::shared_ptr<TQAtom> m_atom;
    float m_radius = 0.0f;
    VectorRec m_fracCoordinates;
    QString m_label;
    bool m_labelChanged = false;
};
