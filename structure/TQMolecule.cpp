/*
 * Builds molecules and answers for their orientation, size and bond labels. The two public
 * factories allocate first and then run exactly one initialiser, init for a new molecule or
 * initWithMolecule for a copy, while newEmptyStructure hands out an object on which neither has
 * run.
 */
#include "structure/TQMolecule.h"

#include "foundation/MatrixMath.h"
#include "foundation/TQStructureKindImages.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"

#include <algorithm>

std::shared_ptr<TQMolecule> TQMolecule::create()
{
    auto molecule = std::make_shared<TQMolecule>();
    molecule->init();
    return molecule;
}

std::shared_ptr<TQMolecule> TQMolecule::createWithMolecule(const TQMolecule *source)
{
    auto molecule = std::make_shared<TQMolecule>();
    molecule->initWithMolecule(source);
    return molecule;
}

std::shared_ptr<TQStructure> TQMolecule::newEmptyStructure() const
{
    return std::make_shared<TQMolecule>();
}

TQCodingClassList TQMolecule::codingClasses()
{
    TQCodingClassList classes = TQStructure::codingClasses();
    // The base class list comes first and this class is appended to it, so whatever TQStructure
    // lists is kept.
    classes.push_back(TQCodingClass::of<TQMolecule>());
    return classes;
}

QImage TQMolecule::iconImage() const
{
    return TQStructureKindImages::moleculeImage().copy();
}

MatrixRec TQMolecule::standardRotationMatrix() const
{
    return matrixMultiply(oriMat(), matrixIdentity());
}

VectorRec TQMolecule::dimensions() const
{
    const TQAtomArrayRef atomList = atoms();
    if (!atomList || atomList->empty())
        return VectorRec(0.0, 0.0, 0.0);
    // The bounds start inside out, so the first atom replaces both. Spheres at x = 0 with radius 1
    // and x = 3 with radius 0.5 give -1 and 3.5, an extent of 4.5.
    VectorRec lower(9.99e99, 9.99e99, 9.99e99);
    VectorRec upper(-9.99e99, -9.99e99, -9.99e99);
    for (const std::shared_ptr<TQAtom> &atom : *atomList) {
        if (!atom)
            continue;
        const double radius = atom->radius();
        const VectorRec centre = atom->orthoCoordinates();
        for (int axis = 0; axis < 3; ++axis) {
            lower.xyz[axis] = std::min(lower.xyz[axis], centre.xyz[axis] - radius);
            upper.xyz[axis] = std::max(upper.xyz[axis], centre.xyz[axis] + radius);
        }
    }
    return VectorRec(upper.x - lower.x, upper.y - lower.y, upper.z - lower.z);
}

void TQMolecule::showBondLabels(bool show)
{
    if (const TQBondArrayRef bondList = bonds()) {
        for (const std::shared_ptr<TQBond> &bond : *bondList) {
            if (bond)
                bond->setShowLabel(show);
        }
    }
}
