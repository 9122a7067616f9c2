#include "TQLibraryCrystalBuilder.h"

#include "TQLibraryBonding.h"
#include "TQUnitCellContents.h"

#include "foundation/EigenDecomposition.h"
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQElementsController.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"

#include <gemmi/elem.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Atomic mass unit in grams over cubic Angstrom in cubic centimetres.
constexpr double kDensityFactor = 1.66053906660;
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
// O R N U N R^T O^T, with N = diag(a*, b*, c*) and R the operator's rotation.
MatrixRec orientedDisplacement(const TQCrystalInputSite &site, const gemmi::UnitCell &cell, const gemmi::Op &op,
                               const MatrixRec &orientation)
{
    const gemmi::SMat33<double> &u = site.uAniso;
    const MatrixRec fractional = symmetricMatrixMake(u.u11, u.u22, u.u33, u.u23, u.u13, u.u12);
    const MatrixRec scale = matrixMake(cell.ar, 0, 0, 0, cell.br, 0, 0, 0, cell.cr);
    MatrixRec rotation;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            rotation.m[row][column] = double(op.rot[row][column]) / gemmi::Op::DEN;
    const MatrixRec toView = matrixMultiply(orientation, matrixMultiply(rotation, scale));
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

// Element pairs and their rule windows: the source's published distances
// where it gives them; for the other pairs the nearest distances of the cell:
// with anions present the pairs of a cation and an anion, otherwise (metals,
// elements) every pair within the shortest distance of the cell.
std::vector<TQLibraryBondRule> bondRulesFor(const TQCrystalInput &input, const TQUnitCellContents &contents,
                                            const TQLibraryAppearance &appearance)
{
    using Pair = std::pair<std::string, std::string>;
    auto key = [](std::string first, std::string second) {
        return first < second ? Pair(first, second) : Pair(second, first);
    };
    std::map<Pair, double> maxima;
    for (const TQCrystalInputDistance &distance : input.distances) {
        const Pair pair = key(input.sites[size_t(input.siteIndexWithLabel(distance.label1))].element,
                              input.sites[size_t(input.siteIndexWithLabel(distance.label2))].element);
        maxima[pair] = std::max(maxima[pair], distance.distance * TQLibraryCrystalBuilder::kPublishedDistanceMargin);
    }

    std::map<Pair, double> nearest;
    for (size_t i = 0; i < contents.atoms.size(); ++i)
        for (size_t j = i + 1; j < contents.atoms.size(); ++j) {
            const double distance =
                TQUnitCellContents::periodicDistance(input.cell, contents.atoms[i].fract, contents.atoms[j].fract);
            const Pair pair = key(input.sites[size_t(contents.atoms[i].site)].element,
                                  input.sites[size_t(contents.atoms[j].site)].element);
            if (distance > 0.1 && (!nearest.count(pair) || distance < nearest[pair]))
                nearest[pair] = distance;
        }
    // An atom's own images: the shortest lattice translation.
    for (const TQCellAtom &atom : contents.atoms) {
        const std::string &element = input.sites[size_t(atom.site)].element;
        const double translation = std::min({input.cell.a, input.cell.b, input.cell.c});
        const Pair pair = key(element, element);
        if (!nearest.count(pair) || translation < nearest[pair])
            nearest[pair] = translation;
    }
    auto isAnion = [](const std::string &element) {
        return TQElementsController::isAnionWithSymbol(QString::fromStdString(element));
    };
    const bool hasAnions = std::any_of(input.sites.begin(), input.sites.end(),
                                       [&](const TQCrystalInputSite &site) { return isAnion(site.element); });
    // Elements the source gives distances for keep only those.
    std::set<std::string> published;
    for (const auto &[pair, maximum] : maxima) {
        published.insert(pair.first);
        published.insert(pair.second);
    }
    double shortest = INFINITY;
    std::map<std::string, double> nearestAnion;
    for (const auto &[pair, distance] : nearest) {
        shortest = std::min(shortest, distance);
        if (isAnion(pair.first) != isAnion(pair.second)) {
            const std::string &cation = isAnion(pair.first) ? pair.second : pair.first;
            nearestAnion[cation] = nearestAnion.count(cation) ? std::min(nearestAnion[cation], distance) : distance;
        }
    }
    for (const auto &[pair, distance] : nearest) {
        if (maxima.count(pair) || (published.count(pair.first) && published.count(pair.second)))
            continue;
        if (hasAnions && isAnion(pair.first) != isAnion(pair.second)) {
            // A cation bonds to the anions of its first shell, not to an anion kind that only lies further out.
            const std::string &cation = isAnion(pair.first) ? pair.second : pair.first;
            if (!published.count(cation) &&
                distance <= nearestAnion[cation] * TQLibraryCrystalBuilder::kSecondAnionShellFactor)
                maxima[pair] = distance * TQLibraryCrystalBuilder::kNearestDistanceMargin;
        } else if (!hasAnions && distance <= shortest * TQLibraryCrystalBuilder::kNearestDistanceMargin) {
            maxima[pair] = shortest * TQLibraryCrystalBuilder::kNearestDistanceMargin;
        }
    }
    std::vector<TQLibraryBondRule> rules;
    for (const auto &[pair, maximum] : maxima)
        rules.push_back(appearance.bondRule(QString::fromStdString(pair.first), QString::fromStdString(pair.second),
                                            0.0, maximum, false));
    return rules;
}

// Number of neighbours of each site's first image within the rules, over
// the whole periodic lattice.
std::vector<int> coordinationNumbers(const TQCrystalInput &input, const TQUnitCellContents &contents,
                                     const std::vector<TQLibraryBondRule> &rules)
{
    std::vector<int> numbers(input.sites.size(), 0);
    std::vector<bool> done(input.sites.size(), false);
    for (const TQCellAtom &atom : contents.atoms) {
        if (done[size_t(atom.site)])
            continue;
        done[size_t(atom.site)] = true;
        const QString symbol = QString::fromStdString(input.sites[size_t(atom.site)].element);
        for (const TQCellAtom &other : contents.atoms) {
            const QString otherSymbol = QString::fromStdString(input.sites[size_t(other.site)].element);
            for (int i = -2; i <= 2; ++i)
                for (int j = -2; j <= 2; ++j)
                    for (int k = -2; k <= 2; ++k) {
                        const gemmi::Fractional shifted(other.fract.x + i - atom.fract.x,
                                                        other.fract.y + j - atom.fract.y,
                                                        other.fract.z + k - atom.fract.z);
                        const double distance = input.cell.orthogonalize_difference(shifted).length();
                        if (distance < 1e-6)
                            continue;
                        for (const TQLibraryBondRule &rule : rules)
                            if (TQLibraryBonding::ruleJoins(rule, symbol, otherSymbol) &&
                                distance >= rule.minDistance && distance <= rule.maxDistance) {
                                ++numbers[size_t(atom.site)];
                                break;
                            }
                    }
        }
    }
    return numbers;
}

// The atoms of the range [0, 1] on every axis: each atom of the cell, and its
// images on the far faces when it lies on a near face. The atoms of input
// sites merged into an earlier site's position are that site's atoms.
std::vector<TQLibraryAtom> displayedAtoms(const TQUnitCellContents &contents, const std::vector<int> &siteOfInput,
                                          const std::vector<size_t> &firstInputOfSite,
                                          std::vector<const TQCellAtom *> &sources)
{
    std::vector<TQLibraryAtom> atoms;
    for (const TQCellAtom &cellAtom : contents.atoms) {
        const int site = siteOfInput[size_t(cellAtom.site)];
        if (firstInputOfSite[size_t(site)] != size_t(cellAtom.site))
            continue;
        const VectorRec position = vectorFromFractional(cellAtom.fract);
        int shifts[3][2] = {{0, 0}, {0, 0}, {0, 0}};
        int counts[3];
        for (int axis = 0; axis < 3; ++axis) {
            counts[axis] = position.xyz[axis] < TQLibraryCrystalBuilder::kFaceTolerance ? 2 : 1;
            shifts[axis][1] = 1;
        }
        for (int i = 0; i < counts[0]; ++i)
            for (int j = 0; j < counts[1]; ++j)
                for (int k = 0; k < counts[2]; ++k) {
                    TQLibraryAtom atom;
                    atom.site = site;
                    atom.coordinates = vectorRecMake(position.x + shifts[0][i], position.y + shifts[1][j],
                                                     position.z + shifts[2][k]);
                    atoms.push_back(atom);
                    sources.push_back(&cellAtom);
                }
    }
    return atoms;
}

// Completes the coordination shells of the cations of the range: every
// anion image bonded by a rule to a cation inside the range joins the
// displayed atoms, also where it lies outside the range, so that the
// cations' polyhedra are whole. Structures without anions keep the range.
void completeCoordinationShells(const TQCrystalInput &input, const TQUnitCellContents &contents,
                                const std::vector<int> &siteOfInput, const std::vector<size_t> &firstInputOfSite,
                                const std::vector<TQLibraryBondRule> &rules, std::vector<TQLibraryAtom> &atoms,
                                std::vector<const TQCellAtom *> &sources)
{
    auto elementOf = [&](const TQCellAtom &atom) {
        return QString::fromStdString(input.sites[size_t(atom.site)].element);
    };
    const size_t inRange = atoms.size();
    for (size_t index = 0; index < inRange; ++index) {
        const QString cation = elementOf(*sources[index]);
        if (TQElementsController::isAnionWithSymbol(cation))
            continue;
        const VectorRec centre = atoms[index].coordinates;
        for (const TQCellAtom &candidate : contents.atoms) {
            const int site = siteOfInput[size_t(candidate.site)];
            const QString anion = elementOf(candidate);
            if (firstInputOfSite[size_t(site)] != size_t(candidate.site) ||
                !TQElementsController::isAnionWithSymbol(anion))
                continue;
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j)
                    for (int k = -1; k <= 1; ++k) {
                        const VectorRec position = vectorRecMake(candidate.fract.x + i, candidate.fract.y + j,
                                                                 candidate.fract.z + k);
                        const double distance =
                            input.cell
                                .orthogonalize_difference(gemmi::Fractional(position.x - centre.x, position.y - centre.y,
                                                                            position.z - centre.z))
                                .length();
                        const bool bonded = std::any_of(rules.begin(), rules.end(), [&](const TQLibraryBondRule &rule) {
                            return TQLibraryBonding::ruleJoins(rule, cation, anion) && distance >= rule.minDistance &&
                                   distance <= rule.maxDistance;
                        });
                        const bool shown = std::any_of(atoms.begin(), atoms.end(), [&](const TQLibraryAtom &atom) {
                            return vectorsEqualWithin(atom.coordinates, position, TQLibraryCrystalBuilder::kFaceTolerance);
                        });
                        if (!bonded || shown)
                            continue;
                        TQLibraryAtom atom;
                        atom.site = site;
                        atom.coordinates = position;
                        atoms.push_back(atom);
                        sources.push_back(&candidate);
                    }
        }
    }
}

std::vector<TQLibraryPolyhedron> polyhedraFor(const TQLibraryStructure &structure, const std::vector<VectorRec> &positions)
{
    // How far (Angstrom) a face's atoms may leave its plane: a new structure's value.
    const double planeTolerance = TQStructure::create()->maxPolyhedralOutOfPlaneTolerance();
    std::vector<TQLibraryPolyhedron> polyhedra;
    for (size_t host = 0; host < structure.atoms.size(); ++host) {
        const TQLibraryAtom &atom = structure.atoms[host];
        if (TQElementsController::isAnionWithSymbol(atom.symbol))
            continue;
        const std::vector<int> neighbours =
            TQLibraryBonding::primaryNeighbours(int(host), structure.bonds, structure.bondRules);
        const int expected = structure.sites[size_t(atom.site)].coordNum;
        if (neighbours.size() < 4 || int(neighbours.size()) != expected)
            continue;
        const bool allAnions = std::all_of(neighbours.begin(), neighbours.end(), [&](int neighbour) {
            return TQElementsController::isAnionWithSymbol(structure.atoms[size_t(neighbour)].symbol);
        });
        if (!allAnions)
            continue;
        // The program's own hull of the shell, on atoms placed where the view has them.
        auto atomAt = [&](int index) {
            const std::shared_ptr<TQAtom> placed = TQAtom::create();
            placed->setOrthoCoordinates(positions[size_t(index)]);
            return placed;
        };
        TQAtomList vertices;
        for (int neighbour : neighbours)
            vertices.push_back(atomAt(neighbour));
        const std::shared_ptr<TQPolyhedron> hull = TQPolyhedron::createWithHostAtom_vertices_concavity_tolerance(
            atomAt(int(host)), vertices, false, planeTolerance);
        if (!hull || !hull->faces() || hull->faces()->empty())
            continue;
        TQLibraryPolyhedron polyhedron;
        polyhedron.host = int(host);
        for (const TQPolyhedronFace &face : *hull->faces()) {
            std::vector<int> loop;
            for (const std::shared_ptr<TQAtom> &vertex : face) {
                const auto found = std::find(vertices.begin(), vertices.end(), vertex);
                if (found != vertices.end())
                    loop.push_back(neighbours[size_t(found - vertices.begin())]);
            }
            polyhedron.faces.push_back(loop);
        }
        polyhedra.push_back(polyhedron);
    }
    return polyhedra;
}

} // namespace

MatrixRec TQLibraryCrystalBuilder::orientationForCell(const TQLibraryCell &cell)
{
    const MatrixRec alongC = defaultViewMatrix(metricTensorOf(cell));
    const MatrixRec turn = rotationMatrixFromAngles(0.0, 0.0, 20.0);
    const MatrixRec tip = rotationMatrixFromAngles(-70.0, 0.0, 0.0);
    return matrixMultiply(tip, matrixMultiply(turn, alongC));
}

TQLibraryStructure TQLibraryCrystalBuilder::structureFromInput(const TQCrystalInput &input,
                                                               const TQLibraryAppearance &appearance)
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
    structure.rangeMax = vectorRecMake(1, 1, 1);

    const TQUnitCellContents contents = TQUnitCellContents::expand(input);
    structure.volume = input.cell.volume;
    structure.density = kDensityFactor * contents.cellMass(input) / input.cell.volume;
    structure.bondRules = bondRulesFor(input, contents, appearance);
    const std::vector<int> coordination = coordinationNumbers(input, contents, structure.bondRules);

    // Sites that share a position (a mixed occupancy) become one site with
    // several occupants, the first named its principal element.
    std::vector<int> siteOfInput(input.sites.size(), -1);
    std::vector<size_t> firstInputOfSite;
    for (size_t index = 0; index < input.sites.size(); ++index) {
        const TQCrystalInputSite &source = input.sites[index];
        const TQLibraryOccupant occupant{QString::fromStdString(source.element), source.occupancy};
        for (size_t other = 0; other < firstInputOfSite.size(); ++other)
            if (TQUnitCellContents::periodicDistance(input.cell, input.sites[firstInputOfSite[other]].fract,
                                                     source.fract) < TQUnitCellContents::kMergeTolerance) {
                siteOfInput[index] = int(other);
                structure.sites[other].occupants.push_back(occupant);
                structure.sites[other].label += QLatin1Char('/') + QString::fromStdString(source.label);
                break;
            }
        if (siteOfInput[index] >= 0)
            continue;
        TQLibrarySite site;
        site.label = QString::fromStdString(source.label);
        site.symbol = occupant.symbol;
        site.occupants = {occupant};
        site.frac = vectorFromFractional(source.fract);
        site.multiplicity = contents.atomsPerSite[index];
        site.coordNum = coordination[index];
        site.uIso = source.uIso;
        if (source.hasAniso)
            site.betas = betasOf(source, input.cell);
        site.style = appearance.styleForSymbol(site.symbol, false);
        siteOfInput[index] = int(structure.sites.size());
        firstInputOfSite.push_back(index);
        structure.sites.push_back(site);
    }
    structure.hasEllipsoids = std::any_of(input.sites.begin(), input.sites.end(),
                                          [](const TQCrystalInputSite &site) { return site.hasAniso; });

    std::vector<const TQCellAtom *> sources;
    structure.atoms = displayedAtoms(contents, siteOfInput, firstInputOfSite, sources);
    structure.numAtomsInCell = 0;
    for (const TQCellAtom &atom : contents.atoms)
        structure.numAtomsInCell += firstInputOfSite[size_t(siteOfInput[size_t(atom.site)])] == size_t(atom.site);
    completeCoordinationShells(input, contents, siteOfInput, firstInputOfSite, structure.bondRules, structure.atoms,
                               sources);
    std::vector<VectorRec> positions;
    for (size_t index = 0; index < structure.atoms.size(); ++index) {
        TQLibraryAtom &atom = structure.atoms[index];
        TQLibraryAppearance::styleAtomFromSite(atom, structure.sites[size_t(atom.site)]);
        const TQCrystalInputSite &source = input.sites[size_t(sources[index]->site)];
        if (source.hasAniso)
            setEllipsoidAxes(atom,
                             orientedDisplacement(source, input.cell, operations[size_t(sources[index]->operation)],
                                                  structure.orientation),
                             structure.orientation);
        positions.push_back(matrixTimesVector(structure.orientation, atom.coordinates));
    }
    structure.bonds = TQLibraryBonding::bondsForRules(structure.atoms, positions, structure.bondRules);
    structure.polyhedra = polyhedraFor(structure, positions);
    TQLibraryBonding::dropUnusedRules(structure);
    structure.modelType = structure.hasEllipsoids ? 6 : structure.polyhedra.empty() ? 1 : 3;
    setViewExtentFromPositions(structure, positions);
    return structure;
}
