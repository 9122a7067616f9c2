#include "TQLibraryCrystalBuilder.h"

#include "TQLibraryBonding.h"
#include "TQLibraryLigands.h"
#include "TQUnitCellContents.h"

#include "foundation/EigenDecomposition.h"
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQSite.h"
#include "model/TQSiteOccupant.h"
#include "model/TQSymmetryOperator.h"
#include "structure/TQCrystal.h"
#include "structure/TQPolyhedron.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Half-axis of the 50 % probability ellipsoid in units of the root-mean-square displacement.
constexpr double kHalfProbabilityScale = 1.5382;

VectorRec vectorFromFractional(const gemmi::Fractional &fract)
{
    return vectorRecMake(fract.x, fract.y, fract.z);
}

SymmetryOperatorRec operatorRecord(const gemmi::Op &op)
{
    SymmetryOperatorRec record;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            record.rot.m[row][column] = op.rot[row][column] / gemmi::Op::DEN;
        record.trans.xyz[row] = double(op.tran[row]) / gemmi::Op::DEN;
    }
    return record;
}

bool isInversion(const gemmi::Op &op)
{
    for (int row = 0; row < 3; ++row) {
        if (op.tran[row] % gemmi::Op::DEN != 0)
            return false;
        for (int column = 0; column < 3; ++column)
            if (op.rot[row][column] != (row == column ? -gemmi::Op::DEN : 0))
                return false;
    }
    return true;
}

int originChoiceOf(const std::string &code)
{
    return code == "1" ? 1 : code == "2" ? 2 : 0;
}

// beta_ij = 2 pi^2 a*_i a*_j U_ij, in the order the document stores them.
std::array<double, 6> betasOf(const TQCrystalInputSite &site, const gemmi::UnitCell &cell)
{
    const double scale = 2.0 * kPi * kPi;
    const double as = cell.ar, bs = cell.br, cs = cell.cr;
    const gemmi::SMat33<double> &u = site.uAniso;
    return {scale * as * as * u.u11, scale * bs * bs * u.u22, scale * cs * cs * u.u33,
            scale * bs * cs * u.u23, scale * as * cs * u.u13, scale * as * bs * u.u12};
}

// The displacement tensor of an image of a site, Cartesian in the view frame:
// O R N U N R^T O^T, with N = diag(a*, b*, c*) and R the rotation of the
// operator that made the image.
MatrixRec orientedDisplacement(const TQCrystalInputSite &site, const gemmi::UnitCell &cell, const IntMatrixRec &rotation,
                               const MatrixRec &orientation)
{
    const gemmi::SMat33<double> &u = site.uAniso;
    const MatrixRec fractional = symmetricMatrixMake(u.u11, u.u22, u.u33, u.u23, u.u13, u.u12);
    const MatrixRec scale = matrixMake(cell.ar, 0, 0, 0, cell.br, 0, 0, 0, cell.cr);
    MatrixRec turn;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            turn.m[row][column] = double(rotation.m[row][column]);
    const MatrixRec toView = matrixMultiply(orientation, matrixMultiply(turn, scale));
    return matrixMultiply(toView, matrixMultiply(fractional, matrixTranspose(toView)));
}

void setEllipsoidAxes(TQLibraryAtom &atom, const MatrixRec &displacement, const MatrixRec &orientation)
{
    VectorRec values;
    MatrixRec vectors;
    symmetricEigenDecomposition(displacement, &values, &vectors);
    MatrixRec inverse;
    matrixInverse(orientation, &inverse);
    const VectorRec centre = matrixTimesVector(orientation, atom.coordinates);
    for (int axis = 0; axis < 3; ++axis) {
        const double halfLength = kHalfProbabilityScale * std::sqrt(std::max(values.xyz[axis], 0.0));
        const VectorRec direction = vectorRecMake(vectors.m[0][axis], vectors.m[1][axis], vectors.m[2][axis]);
        const VectorRec end = vectorAdd(centre, vectorScale(direction, halfLength));
        atom.ellipsoidAxesOriented.row[axis] = end;
        atom.ellipsoidAxesFractional.row[axis] = matrixTimesVector(inverse, end);
    }
}

using ElementPair = std::pair<std::string, std::string>;

ElementPair elementPair(const std::string &first, const std::string &second)
{
    return first < second ? ElementPair(first, second) : ElementPair(second, first);
}

struct CellAtom {
    std::string element;
    gemmi::Fractional position;
};

// The rule windows of the pairs the source gives distances for: its longest
// distance of the pair with a margin.
std::map<ElementPair, double> publishedRuleMaxima(const TQCrystalInput &input)
{
    std::map<ElementPair, double> maxima;
    for (const TQCrystalInputDistance &distance : input.distances) {
        const ElementPair pair = elementPair(input.sites[size_t(input.siteIndexWithLabel(distance.label1))].element,
                                             input.sites[size_t(input.siteIndexWithLabel(distance.label2))].element);
        maxima[pair] = std::max(maxima[pair], distance.distance * TQLibraryCrystalBuilder::kPublishedDistanceMargin);
    }
    return maxima;
}

// The distance between each two atoms of the cell at their nearest images
// (infinite for atoms that share a position), and from an atom to its own
// images, the shortest lattice translation.
std::vector<std::vector<double>> cellDistances(const gemmi::UnitCell &cell, const std::vector<CellAtom> &atoms)
{
    const double translation = std::min({cell.a, cell.b, cell.c});
    std::vector<std::vector<double>> distances(atoms.size(), std::vector<double>(atoms.size(), translation));
    for (size_t i = 0; i < atoms.size(); ++i)
        for (size_t j = i + 1; j < atoms.size(); ++j) {
            const double distance = TQUnitCellContents::periodicDistance(cell, atoms[i].position, atoms[j].position);
            distances[i][j] = distances[j][i] = distance > 0.1 ? distance : INFINITY;
        }
    return distances;
}

// A crystal with ligands bonds each non-ligand to the ligands of its first
// shell: to the nearest kind of ligand and to a second kind that lies within
// a factor of it, not to one that only lies further out. Elements the source
// gives distances for keep only those.
void addLigandShellRules(std::map<ElementPair, double> &maxima, const std::map<ElementPair, double> &nearest,
                         const TQLibraryLigands &ligands)
{
    std::set<std::string> published;
    for (const auto &[pair, maximum] : maxima) {
        published.insert(pair.first);
        published.insert(pair.second);
    }
    const auto isLigand = [&](const std::string &element) { return ligands.isLigand(QString::fromStdString(element)); };
    const auto centreOf = [&](const ElementPair &pair) { return isLigand(pair.first) ? pair.second : pair.first; };
    std::map<std::string, double> nearestLigand;
    for (const auto &[pair, distance] : nearest)
        if (isLigand(pair.first) != isLigand(pair.second)) {
            const std::string centre = centreOf(pair);
            nearestLigand[centre] = nearestLigand.count(centre) ? std::min(nearestLigand[centre], distance) : distance;
        }
    for (const auto &[pair, distance] : nearest) {
        if (isLigand(pair.first) == isLigand(pair.second) || published.count(centreOf(pair)))
            continue;
        if (distance <= nearestLigand[centreOf(pair)] * TQLibraryCrystalBuilder::kSecondLigandShellFactor)
            maxima[pair] = distance * TQLibraryCrystalBuilder::kNearestDistanceMargin;
    }
}

// A crystal without ligands (metals, alloys, borides, framework elements)
// bonds every atom to its whole first shell, the atoms within a margin of its
// nearest, whatever their element: each copper of Cu3Au to its four gold and
// its eight copper. The source's distances keep their own windows.
void addFirstShellRules(std::map<ElementPair, double> &maxima, const std::map<ElementPair, double> &nearest,
                        const std::vector<CellAtom> &atoms, const std::vector<std::vector<double>> &distances)
{
    const std::map<ElementPair, double> published = maxima;
    for (size_t i = 0; i < atoms.size(); ++i) {
        const double nearestOfAtom = *std::min_element(distances[i].begin(), distances[i].end());
        const double shell = nearestOfAtom * TQLibraryCrystalBuilder::kNearestDistanceMargin;
        for (size_t j = 0; j < atoms.size(); ++j) {
            const ElementPair pair = elementPair(atoms[i].element, atoms[j].element);
            if (distances[i][j] <= shell && !published.count(pair))
                maxima[pair] = nearest.at(pair) * TQLibraryCrystalBuilder::kNearestDistanceMargin;
        }
    }
}

// Element pairs and their rule windows: the source's published distances
// where it gives them, and the first shells of the cell's atoms.
std::vector<TQLibraryBondRule> bondRulesFor(const TQCrystalInput &input, const TQAtomArrayRef &cellAtoms,
                                            const TQLibraryLigands &ligands, const TQLibraryAppearance &appearance)
{
    std::vector<CellAtom> atoms;
    for (const std::shared_ptr<TQAtom> &atom : *cellAtoms) {
        const VectorRec position = atom->fracCoordinates();
        atoms.push_back({atom->principalElementSymbol().toStdString(),
                         gemmi::Fractional(position.x, position.y, position.z)});
    }
    const std::vector<std::vector<double>> distances = cellDistances(input.cell, atoms);
    std::map<ElementPair, double> nearest;
    for (size_t i = 0; i < atoms.size(); ++i)
        for (size_t j = i; j < atoms.size(); ++j) {
            const ElementPair pair = elementPair(atoms[i].element, atoms[j].element);
            if (std::isfinite(distances[i][j]))
                nearest[pair] = nearest.count(pair) ? std::min(nearest[pair], distances[i][j]) : distances[i][j];
        }

    std::map<ElementPair, double> maxima = publishedRuleMaxima(input);
    if (ligands.empty())
        addFirstShellRules(maxima, nearest, atoms, distances);
    else
        addLigandShellRules(maxima, nearest, ligands);
    std::vector<TQLibraryBondRule> rules;
    for (const auto &[pair, maximum] : maxima)
        rules.push_back(appearance.bondRule(QString::fromStdString(pair.first), QString::fromStdString(pair.second),
                                            0.0, maximum, false));
    return rules;
}

// The crystal of the program that the library structure describes: its
// cell, space group, operators, sites and orientation. Its zeroth cell, bond
// search and polyhedron generation make the structure's atoms, bonds and
// polyhedra.
std::shared_ptr<TQCrystal> crystalFor(const TQLibraryStructure &structure, TQObjectArray<TQSite> &sites)
{
    const std::shared_ptr<TQCrystal> crystal = crystalWithCell(structure.cell);
    crystal->setSpaceGroupSymbol(structure.spaceGroupSymbol);
    crystal->setLtyp(structure.latticeType);
    crystal->setOriginChoice(structure.originChoice);
    TQObjectArray<TQSymmetryOperator> operators;
    for (const SymmetryOperatorRec &op : structure.operators)
        operators.push_back(TQSymmetryOperator::createWithRotationMatrix_translationVector(op.rot, op.trans));
    crystal->setGeps(makeObjectArray(std::move(operators)));
    for (const TQLibrarySite &record : structure.sites) {
        const std::shared_ptr<TQSite> site = TQSite::create();
        auto occupants = std::make_shared<TQOccupantList>();
        for (const TQLibraryOccupant &occupant : record.occupants)
            occupants->push_back(TQSiteOccupant::createWithSymbol_occupancy(occupant.symbol, occupant.occupancy));
        site->setOccupants(occupants);
        site->setLabel(record.label);
        site->setFracCoordinates(record.frac);
        sites.push_back(site);
    }
    crystal->setSites(makeObjectArray(TQObjectArray<TQSite>(sites)));
    crystal->setOriMat(structure.orientation);
    return crystal;
}

// The images of the cell's atoms in every cell the box touches, those inside
// the box, in cell order.
TQObjectArray<TQAtom> atomsInBox(const TQCrystal &crystal, const TQAtomArrayRef &cell, VectorRec low, VectorRec high)
{
    TQObjectArray<TQAtom> atoms;
    for (int i = int(std::floor(low.x)); i <= int(std::floor(high.x)); ++i)
        for (int j = int(std::floor(low.y)); j <= int(std::floor(high.y)); ++j)
            for (int k = int(std::floor(low.z)); k <= int(std::floor(high.z)); ++k) {
                const TQAtomArrayRef images = crystal.copyAtomsFromUnitCell_withOffset(cell, {i, j, k});
                for (const std::shared_ptr<TQAtom> &atom : *images)
                    if (pointInBox(atom->fracCoordinates(), low, high))
                        atoms.push_back(atom);
            }
    return atoms;
}

bool isLigandAtom(const TQAtom &atom, const TQLibraryLigands &ligands)
{
    return ligands.isLigand(atom.principalElementSymbol());
}

// Each site's coordination number: the primary neighbours of its first atom
// in the crystal's range, whose shell the search has made whole.
void setCoordinationNumbersFromRange(TQCrystal &crystal, const TQObjectArray<TQSite> &sites)
{
    for (const std::shared_ptr<TQSite> &site : sites) {
        const TQAtomArrayRef atoms = crystal.atoms();
        const auto first = std::find_if(atoms->begin(), atoms->end(), [&](const std::shared_ptr<TQAtom> &atom) {
            return atom->site() == site && crystal.rangeIncludesPoint(atom->fracCoordinates());
        });
        site->setCoordNum(first == atoms->end() ? 0 : crystal.numPrimaryBondedNeighboursForAtom(first->get()));
    }
}

// The atoms of the crystal's range and those bonded to an atom of the range
// that is not a ligand, so that the shells of those atoms are whole: the
// polyhedra of a crystal with ligands, the frameworks and metals of one
// without. A ligand's own shell stays as the range cuts it.
TQAtomArrayRef atomsOfRangeWithTheirShells(TQCrystal &crystal, const TQLibraryLigands &ligands)
{
    const TQAtomArrayRef atoms = crystal.atoms();
    const auto inRange = [&](const std::shared_ptr<TQAtom> &atom) {
        return crystal.rangeIncludesPoint(atom->fracCoordinates());
    };
    TQObjectArray<TQAtom> kept;
    for (const std::shared_ptr<TQAtom> &atom : *atoms) {
        bool keep = inRange(atom);
        if (!keep)
            if (const TQAtomArrayRef neighbours = crystal.primaryBondedNeighboursForAtom(atom.get()))
                keep = std::any_of(neighbours->begin(), neighbours->end(), [&](const std::shared_ptr<TQAtom> &neighbour) {
                    return !isLigandAtom(*neighbour, ligands) && inRange(neighbour);
                });
        if (keep)
            kept.push_back(atom);
    }
    return makeObjectArray(std::move(kept));
}

// Keeps the bonds of the range's atoms. Two atoms beyond the range that
// complete shells of the range may be bonded too, but their own shells are
// only fragments: in a metal they would wrap the cell in a mesh of bonds.
void dropBondsBeyondRange(TQCrystal &crystal)
{
    const TQBondArrayRef bonds = crystal.bonds();
    if (!bonds)
        return;
    const auto inRange = [&](const std::shared_ptr<TQAtom> &atom) {
        return crystal.rangeIncludesPoint(atom->fracCoordinates());
    };
    TQObjectArray<TQBond> kept;
    std::copy_if(bonds->begin(), bonds->end(), std::back_inserter(kept), [&](const std::shared_ptr<TQBond> &bond) {
        return inRange(bond->atom1()) || inRange(bond->atom2());
    });
    crystal.setBonds(makeObjectArray(std::move(kept)));
}

// Bonds every atom of the crystal's range to all its neighbours, sets each
// site's coordination number from them, and keeps the atoms of the range
// with those that complete the shells of its non-ligands, and the bonds of the
// range's atoms.
//
// The program's search bonds only the atoms inside the crystal's range, and
// an atom near the range's faces has neighbours beyond them: the search runs
// over the range widened by the longest rule on every side, with every site
// taken as unsaturated, and the crystal then gets its own range back.
void bondAtomsOfRange(TQCrystal &crystal, const TQObjectArray<TQSite> &sites,
                      const std::vector<TQLibraryBondRule> &rules, const TQLibraryLigands &ligands)
{
    const VectorRec low = crystal.rangeMin(), high = crystal.rangeMax();
    double reach = 0.0;
    for (const TQLibraryBondRule &rule : rules)
        reach = std::max(reach, rule.maxDistance);
    // Neighbouring lattice planes of an axis lie one over its reciprocal axis
    // apart: a reach of d spans d a* cell fractions along a.
    const VectorRec margin = vectorScale(vectorRecMake(crystal.aStar(), crystal.bStar(), crystal.cStar()),
                                         reach * (1.0 + 1e-6));
    TQObjectArray<TQAtom> atoms =
        atomsInBox(crystal, crystal.arrayOfAtomsInZerothCell(), vectorSubtract(low, margin), vectorAdd(high, margin));
    // The atoms of the range first, in the document as in the search.
    std::stable_partition(atoms.begin(), atoms.end(), [&](const std::shared_ptr<TQAtom> &atom) {
        return crystal.rangeIncludesPoint(atom->fracCoordinates());
    });
    crystal.setAtoms(makeObjectArray(std::move(atoms)));
    crystal.setRangeMin(vectorSubtract(low, margin));
    crystal.setRangeMax(vectorAdd(high, margin));
    for (const std::shared_ptr<TQSite> &site : sites)
        site->setCoordNum(std::numeric_limits<int32_t>::max());
    crystal.setBondSpecs(TQLibraryBonding::specificationsForRules(rules));
    crystal.generateBonds();
    crystal.setRangeMin(low);
    crystal.setRangeMax(high);

    setCoordinationNumbersFromRange(crystal, sites);
    const TQAtomArrayRef kept = atomsOfRangeWithTheirShells(crystal, ligands);
    crystal.purgeUnusedBondsAndPolyhedraForRetainedAtoms(kept);
    crystal.setAtoms(kept);
    dropBondsBeyondRange(crystal);
}

// The polyhedra the library shows: those the crystal generates around a
// non-ligand with at least four ligands and nothing else as its vertices.
void generateLigandPolyhedra(TQCrystal &crystal, const TQLibraryLigands &ligands)
{
    crystal.generatePolyhedra();
    TQObjectArray<TQPolyhedron> shown;
    if (const TQPolyhedronArrayRef polyhedra = crystal.polyhedra())
        for (const std::shared_ptr<TQPolyhedron> &polyhedron : *polyhedra) {
            const TQAtomListRef vertices = polyhedron->vertexAtoms();
            if (isLigandAtom(*polyhedron->hostAtom(), ligands) || !vertices || vertices->size() < 4 ||
                !polyhedron->faces())
                continue;
            if (std::all_of(vertices->begin(), vertices->end(),
                            [&](const std::shared_ptr<TQAtom> &vertex) { return isLigandAtom(*vertex, ligands); }))
                shown.push_back(polyhedron);
        }
    crystal.setPolyhedra(makeObjectArray(std::move(shown)));
}

} // namespace

MatrixRec TQLibraryCrystalBuilder::orientationForCell(const TQLibraryCell &cell)
{
    const MatrixRec alongC = defaultViewMatrix(crystalWithCell(cell)->directMetricTensor());
    const MatrixRec turn = rotationMatrixFromAngles(0.0, 0.0, 20.0);
    const MatrixRec tip = rotationMatrixFromAngles(-70.0, 0.0, 0.0);
    return matrixMultiply(tip, matrixMultiply(turn, alongC));
}

TQLibraryStructure TQLibraryCrystalBuilder::structureFromInput(const TQCrystalInput &input,
                                                               const TQLibraryAppearance &appearance, int cellsPerEdge)
{
    TQLibraryStructure structure;
    structure.isCrystal = true;
    structure.name = QString::fromStdString(input.name);
    structure.notes = QStringLiteral("%1 (%2).\n\n%3")
                          .arg(structure.name, QString::fromStdString(input.formulaSum),
                               QString::fromStdString(input.reference));
    structure.formula = QString::fromStdString(input.formulaSum);
    structure.cell = {input.cell.a, input.cell.b, input.cell.c, input.cell.alpha, input.cell.beta, input.cell.gamma};
    structure.orientation = orientationForCell(structure.cell);
    structure.spaceGroupSymbol = QString::fromStdString(input.spaceGroupSymbol);
    structure.latticeType = input.spaceGroup->hm[0];
    structure.originChoice = originChoiceOf(input.coordinateSystemCode);
    structure.isCentrosymmetric = input.spaceGroup->is_centrosymmetric();
    const std::vector<gemmi::Op> operations = input.allOperations();
    for (const gemmi::Op &op : operations) {
        structure.operators.push_back(operatorRecord(op));
        structure.hasInversionOperator = structure.hasInversionOperator || isInversion(op);
    }
    structure.rangeMin = vectorRecMake(0, 0, 0);
    structure.rangeMax = vectorRecMake(cellsPerEdge, cellsPerEdge, cellsPerEdge);

    // Sites that share a position (a mixed occupancy) become one site with
    // several occupants, the first named its principal element.
    std::vector<size_t> firstInputOfSite;
    for (size_t index = 0; index < input.sites.size(); ++index) {
        const TQCrystalInputSite &source = input.sites[index];
        const TQLibraryOccupant occupant{QString::fromStdString(source.element), source.occupancy};
        bool merged = false;
        for (size_t other = 0; other < firstInputOfSite.size() && !merged; ++other)
            if (TQUnitCellContents::periodicDistance(input.cell, input.sites[firstInputOfSite[other]].fract,
                                                     source.fract) < TQUnitCellContents::kMergeTolerance) {
                structure.sites[other].occupants.push_back(occupant);
                structure.sites[other].label += QLatin1Char('/') + QString::fromStdString(source.label);
                merged = true;
            }
        if (merged)
            continue;
        TQLibrarySite site;
        site.label = QString::fromStdString(source.label);
        site.symbol = occupant.symbol;
        site.occupants = {occupant};
        site.frac = vectorFromFractional(source.fract);
        site.uIso = source.uIso;
        if (source.hasAniso)
            site.betas = betasOf(source, input.cell);
        site.style = appearance.styleForSymbol(site.symbol, false);
        firstInputOfSite.push_back(index);
        structure.sites.push_back(site);
    }
    structure.hasEllipsoids = std::any_of(input.sites.begin(), input.sites.end(),
                                          [](const TQCrystalInputSite &site) { return site.hasAniso; });

    TQObjectArray<TQSite> sites;
    const std::shared_ptr<TQCrystal> crystal = crystalFor(structure, sites);
    crystal->setRangeMin(structure.rangeMin);
    crystal->setRangeMax(structure.rangeMax);
    const TQAtomArrayRef cellAtoms = crystal->arrayOfAtomsInZerothCell();
    structure.numAtomsInCell = crystal->numAtomsInCell();
    structure.volume = crystal->volume();
    // The crystal's density is in kg/m^3; the document holds g/cm^3.
    structure.density = crystal->density() / 1000.0;
    std::set<QString> elements;
    for (const TQCrystalInputSite &site : input.sites)
        elements.insert(QString::fromStdString(site.element));
    const TQLibraryLigands ligands(elements);
    structure.bondRules = bondRulesFor(input, cellAtoms, ligands, appearance);
    bondAtomsOfRange(*crystal, sites, structure.bondRules, ligands);
    generateLigandPolyhedra(*crystal, ligands);
    for (size_t index = 0; index < sites.size(); ++index) {
        structure.sites[index].multiplicity = int(sites[index]->numInCell());
        structure.sites[index].coordNum = int(sites[index]->coordNum());
    }

    for (const std::shared_ptr<TQAtom> &source : *crystal->atoms()) {
        TQLibraryAtom atom;
        atom.site = int(std::find(sites.begin(), sites.end(), source->site()) - sites.begin());
        atom.coordinates = source->fracCoordinates();
        TQLibraryAppearance::styleAtomFromSite(atom, structure.sites[size_t(atom.site)]);
        const TQCrystalInputSite &siteInput = input.sites[firstInputOfSite[size_t(atom.site)]];
        if (siteInput.hasAniso) {
            const std::shared_ptr<TQSymmetryOperator> symmetry = crystal->symmetryOperatorForAtom(source.get());
            if (!symmetry)
                throw std::runtime_error("no operator carries site " + siteInput.label + " onto its image");
            setEllipsoidAxes(atom, orientedDisplacement(siteInput, input.cell, symmetry->rot(), structure.orientation),
                             structure.orientation);
        }
        structure.atoms.push_back(atom);
    }
    structure.bonds = TQLibraryBonding::bondRecordsOf(*crystal);
    structure.polyhedra = TQLibraryBonding::polyhedronRecordsOf(*crystal);
    TQLibraryBonding::dropUnusedRules(structure);
    structure.modelType = structure.hasEllipsoids ? 6 : structure.polyhedra.empty() ? 1 : 3;
    setViewExtent(structure);
    return structure;
}
