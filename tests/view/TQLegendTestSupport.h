#pragma once

#include "foundation/RecordConversions.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "structure/TQMolecule.h"
#include "tests/structure/TQStructureTestEnvironment.h"
#include "view/TQAtomRow.h"

#include <QColor>

#include <memory>
#include <vector>

// The structure environment, and small molecules and rows built in code
// for the legend's tests.
class TQLegendTestEnvironment : public TQStructureTestEnvironment
{
public:
    // A shown atom of the element the label starts with, in the colour.
    static std::shared_ptr<TQAtom> legendAtom(const QString &label, ColorRec color)
    {
        auto atom = TQAtom::createWithLabel_occupancy_coordinates_atomID(label, 1.0, VectorRec(0, 0, 0), 0);
        atom->setColor(color);
        atom->setVisible(true);
        return atom;
    }

    static std::shared_ptr<TQMolecule> moleculeWithAtoms(std::vector<std::shared_ptr<TQAtom>> atoms,
                                                         int32_t modelType = 1)
    {
        auto molecule = TQMolecule::create();
        molecule->setAtoms(makeObjectArray(std::move(atoms)));
        molecule->setModelType(modelType);
        return molecule;
    }

    static std::shared_ptr<TQBond> legendBond(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b,
                                              int32_t style, ColorRec color1, ColorRec color2)
    {
        auto bond = bondBetween(a, b);
        bond->setStyle(style);
        bond->setColor1(color1);
        bond->setColor2(color2);
        return bond;
    }

    // A row as the viewer makes them: label, colour, descriptor.
    static std::shared_ptr<TQAtomRow> rowFor(const QString &label, const QColor &color,
                                             const std::shared_ptr<TQAtomDescriptor> &descriptor = nullptr)
    {
        auto row = TQAtomRow::create();
        row->setLabel(label);
        row->setColor(color);
        row->setDescriptor(descriptor);
        return row;
    }
};

inline constexpr ColorRec kLegendRed(1, 0, 0, 1);
inline constexpr ColorRec kLegendBlue(0, 0, 1, 1);
inline constexpr ColorRec kLegendGreen(0, 1, 0, 1);
