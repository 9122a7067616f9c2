/*
 * Builds a displayable structure from a list of elements and positions. The atoms are moved to
 * their common centre and styled, a distance rule is made for each pair of elements, and a
 * temporary molecule object of the program searches for the bonds under these rules. The steps
 * depend on each other: the rules need the atoms' symbols, the search needs the rules and the
 * rotated positions, and the removal of unused rules needs the bonds found.
 */
#include "TQLibraryMoleculeBuilder.h"

#include "TQLibraryBonding.h"

#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQSiteOccupant.h"
#include "structure/TQMolecule.h"

#include <algorithm>
#include <map>

namespace {

// Element symbols in order of first appearance.
QStringList symbolsOf(const std::vector<TQLibraryAtom> &atoms)
{
    QStringList symbols;
    for (const TQLibraryAtom &atom : atoms)
        if (!symbols.contains(atom.symbol))
            symbols.append(atom.symbol);
    return symbols;
}

// The bonds the program's search finds between the atoms at their view
// positions under the structure's rules.
std::vector<TQLibraryBond> bondsOfMolecule(const TQLibraryStructure &structure, const std::vector<VectorRec> &positions)
{
    // A throwaway molecule that serves the search alone; only the bond records leave this
    // function.
    const std::shared_ptr<TQMolecule> molecule = TQMolecule::create();
    TQObjectArray<TQAtom> atoms;
    // The atoms are added in the order of the structure's list, and positions must run parallel to
    // it, one entry per atom.
    for (size_t index = 0; index < structure.atoms.size(); ++index) {
        const TQLibraryAtom &record = structure.atoms[index];
        const std::shared_ptr<TQAtom> atom = TQAtom::create();
        atom->setOccupants(std::make_shared<TQOccupantList>(
            TQOccupantList{TQSiteOccupant::createWithSymbol_occupancy(record.symbol, 1.0)}));
        atom->setLabel(record.label);
        atom->setFracCoordinates(record.coordinates);
        atom->setOrthoCoordinates(positions[index]);
        atoms.push_back(atom);
    }
    molecule->setAtoms(makeObjectArray(std::move(atoms)));
    molecule->setBondSpecs(TQLibraryBonding::specificationsForRules(structure.bondRules));
    molecule->generateBonds();
    return TQLibraryBonding::bondRecordsOf(*molecule);
}

} // namespace

TQLibraryStructure TQLibraryMoleculeBuilder::structureFromInput(const TQMoleculeInput &input,
                                                                const TQLibraryAppearance &appearance)
{
    TQLibraryStructure structure;
    structure.isCrystal = false;
    structure.name = QString::fromStdString(input.name);
    structure.formula = QString::fromStdString(input.formula);
    structure.notes = QStringLiteral("%1 (%2).\n\n%3")
                          .arg(structure.name, structure.formula, QString::fromStdString(input.reference));
    structure.modelType = 1;
    // Tipped a little, so that planar molecules do not show edge-on.
    structure.orientation = rotationMatrixFromAngles(-20.0, 15.0, 0.0);
    structure.rangeMin = vectorRecMake(0, 0, 0);
    structure.rangeMax = vectorRecMake(1, 1, 1);

    VectorRec centre;
    for (const TQMoleculeInputAtom &source : input.atoms)
        centre = vectorAdd(centre, vectorRecMake(source.position.x, source.position.y, source.position.z));
    // The plain mean of the positions, not weighted by mass. The lower limit of 1 avoids a
    // division by zero for an input without atoms.
    centre = vectorScale(centre, 1.0 / double(std::max<size_t>(input.atoms.size(), 1)));

    std::vector<VectorRec> positions;
    std::map<QString, int> counters;
    for (const TQMoleculeInputAtom &source : input.atoms) {
        TQLibraryAtom atom;
        atom.symbol = QString::fromStdString(source.element);
        // Numbers count per element from 1, so C, H, H, O become C1, H1, H2, O1.
        atom.label = atom.symbol + QString::number(++counters[atom.symbol]);
        atom.coordinates =
            vectorSubtract(vectorRecMake(source.position.x, source.position.y, source.position.z), centre);
        atom.style = appearance.styleForSymbol(atom.symbol, true);
        // The atom keeps its unrotated coordinates; the rotated ones serve the search. A rotation
        // leaves distances alone, so the rules' limits hold for both.
        positions.push_back(matrixTimesVector(structure.orientation, atom.coordinates));
        structure.atoms.push_back(atom);
    }

    const QStringList symbols = symbolsOf(structure.atoms);
    // Starting the second index at the first gives each unordered pair once, an element with
    // itself included: C, H and O make six pairs, and five rules without H-H.
    for (qsizetype first = 0; first < symbols.size(); ++first)
        for (qsizetype second = first; second < symbols.size(); ++second) {
            const QString &from = symbols[first];
            const QString &to = symbols[second];
            if (from == QLatin1String("H") && to == QLatin1String("H"))
                continue;
            // Covalent radii of 0.7 and 0.3 give a maximum of 1.15 times 1.0, that is 1.15.
            const double maximum = kCovalentMargin * (appearance.covalentRadius(from) + appearance.covalentRadius(to));
            structure.bondRules.push_back(appearance.bondRule(from, to, 0.0, maximum, true));
        }
    structure.bonds = bondsOfMolecule(structure, positions);
    // Must follow the search, as only the bonds tell which rules were used.
    TQLibraryBonding::dropUnusedRules(structure);

    setViewExtent(structure);
    return structure;
}
