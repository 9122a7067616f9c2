/*
 * Builds, caches and copies the atoms of one unit cell. A request returns the cached list if there
 * is one; otherwise each site is run through the operators, the images are wrapped into the cell,
 * repeats are dropped and the result is stored under a lock. On the way each site receives its
 * numInCell and the crystal its atom total, so numFilledSitesPerUnitCell() depends on the list
 * having been built. The atoms hold positions derived from sites, operators, origin shift and
 * orientation, and the cached list keeps them until it is discarded.
 */
#include "structure/TQCrystal.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "model/TQSymmetryOperator.h"

// The only place where the crystal's symmetry is applied: the sites expanded
// by the operators give the atoms of one unit cell, for the cell's contents
// (composition, Z, density) and the formula list.

TQAtomArrayRef TQCrystal::arrayOfAtomsInZerothCell()
{
    if (TQAtomArrayRef cached = m_atomsInZerothUnitCell.load())
        return cached;
    std::lock_guard<std::mutex> guard(m_zerothCellLock);
    // Another thread may have filled the cache while this one waited for the lock, so it is read
    // again. The mutex is not recursive: nothing called during generation may request or discard
    // the list.
    TQAtomArrayRef cached = m_atomsInZerothUnitCell.load();
    if (!cached) {
        cached = generateAtomsInZerothCell();
        m_atomsInZerothUnitCell.store(cached);
    }
    return cached;
}

void TQCrystal::discardAtomsInZerothCell()
{
    // Taking the lock makes a running generation finish first; otherwise it could store its older
    // list after the reset.
    std::lock_guard<std::mutex> guard(m_zerothCellLock);
    m_atomsInZerothUnitCell.store(nullptr);
}

TQAtomArrayRef TQCrystal::generateAtomsInZerothCell()
{
    TQAtomArray cellAtoms;
    if (const TQSiteArrayRef siteList = sites()) {
        for (const std::shared_ptr<TQSite> &site : *siteList) {
            const TQAtomArrayRef images = generateAtomsInZerothCellForSite(site);
            cellAtoms.insert(cellAtoms.end(), images->begin(), images->end());
        }
    }
    setNumAtomsInCell(qint64(cellAtoms.size()));
    return makeObjectArray(std::move(cellAtoms));
}

TQAtomArrayRef TQCrystal::generateAtomsInZerothCellForSite(const std::shared_ptr<TQSite> &site) const
{
    TQAtomArray images;
    if (!site)
        return makeObjectArray(std::move(images));
    const VectorRec position = site->fracCoordinates();
    const VectorRec origin = originShift();
    const MatrixRec orientation = oriMat();
    if (const TQSymmetryOperatorArrayRef operators = geps()) {
        for (const std::shared_ptr<TQSymmetryOperator> &symmetry : *operators) {
            if (!symmetry)
                continue;
            const VectorRec image = wrapVectorIntoCell(symmetry->transformVector_withDisplacedOrigin(position, origin));
            // Images that coincide count once. Under x y z and -x -y -z a site at the origin
            // yields one atom, a site at 0.1 0.2 0.3 two.
            const bool alreadyThere = std::any_of(images.begin(), images.end(), [&](const std::shared_ptr<TQAtom> &atom) {
                return fracPointsEquivalent(atom->fracCoordinates(), image, kZerothCellTolerance);
            });
            if (alreadyThere)
                continue;
            auto atom = TQAtom::create();
            atom->setFracCoordinates(image);
            atom->setOrthoCoordinates(matrixTimesVector(orientation, image));
            atom->setSite(site);
            atom->setVisible(true);
            images.push_back(std::move(atom));
        }
    }
    // Written even when there are no operators, in which case the count is 0.
    site->setNumInCell(qint64(images.size()));
    return makeObjectArray(std::move(images));
}

TQAtomArrayRef TQCrystal::copyAtomsFromUnitCell_withOffset(const TQAtomArrayRef &atomList, IntVectorRec offset) const
{
    TQAtomArray copies;
    if (!atomList)
        return makeObjectArray(std::move(copies));
    const VectorRec shift(offset.x, offset.y, offset.z);
    const MatrixRec orientation = oriMat();
    copies.reserve(atomList->size());
    for (const std::shared_ptr<TQAtom> &atom : *atomList) {
        if (!atom)
            continue;
        auto copy = std::static_pointer_cast<TQAtom>(atom->copyWithZone());
        const VectorRec position = vectorAdd(copy->fracCoordinates(), shift);
        copy->setFracCoordinates(position);
        copy->setOrthoCoordinates(matrixTimesVector(orientation, position));
        MatrixRec axisEnds = copy->xpa();
        MatrixRec orientedEnds;
        // Each row is a point in cell fractions, so it takes the same shift as the atom; otherwise
        // the axes would stay behind in the old cell.
        for (int row = 0; row < 3; ++row) {
            axisEnds.row[row] = vectorAdd(axisEnds.row[row], shift);
            orientedEnds.row[row] = matrixTimesVector(orientation, axisEnds.row[row]);
        }
        copy->setXpa(axisEnds);
        copy->setOrthoAxes(orientedEnds);
        copies.push_back(std::move(copy));
    }
    return makeObjectArray(std::move(copies));
}

// Partly occupied sites count in proportion: 4 images at an occupancy of 0.5 add 2.
double TQCrystal::numFilledSitesPerUnitCell() const
{
    double filled = 0.0;
    if (const TQSiteArrayRef siteList = sites()) {
        for (const std::shared_ptr<TQSite> &site : *siteList) {
            if (site)
                filled += double(site->numInCell()) * site->totalOccupancy();
        }
    }
    return filled;
}
