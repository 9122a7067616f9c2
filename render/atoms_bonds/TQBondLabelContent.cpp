/*
 * Works out the text and the geometry of bond distance labels. distinctKeysForBonds lists the
 * texts that need an image, and recordsForBonds later finds each bond's image through the caller's
 * lookup. Both go through keyForLength, so the lookup must be filed under those same keys. A
 * missing bond, atom or image yields zeros instead of a skipped entry.
 */
#include "render/atoms_bonds/TQBondLabelContent.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/atoms_bonds/TQGraphicsLabel.h"
#include "structure/TQModelType.h"
#include "structure/TQStructure.h"

#include <QSet>

#include <cmath>

namespace {

// NaN and infinities become 0, so one bad coordinate or radius cannot spread into the label
// arrays.
float bondLabelFinite(double value)
{
    return std::isfinite(value) ? float(value) : 0.0f;
}

std::array<float, 3> bondLabelPosition(const std::shared_ptr<TQAtom> &atom)
{
    if (!atom)
        return {0.0f, 0.0f, 0.0f};
    const VectorRec position = atom->fracCoordinates();
    return {bondLabelFinite(position.x), bondLabelFinite(position.y), bondLabelFinite(position.z)};
}

float bondLabelEndRadius(const std::shared_ptr<TQAtom> &atom, const std::shared_ptr<TQAtom> &partner,
                         const TQStructure &structure, const MatrixRec &frame)
{
    const int modelType = structure.modelType();
    if (!atom || !TQGraphicsAtomsManager::canShowAtom_forModelType_inStructure(*atom, modelType, structure))
        return 0.0f;
    // An ellipsoid's radius depends on the direction it is seen along, so this model needs the
    // partner atom; without one the end counts as having no radius.
    if (modelType == kThermalEllipsoidModel) {
        if (!partner)
            return 0.0f;
        return bondLabelFinite(TQGraphicsBondsManager::calculateEllipsoidRadiusForAtom_bondedTo_withOrientationMatrix_structure(
            *atom, *partner, frame, structure));
    }
    return bondLabelFinite(TQGraphicsBondsManager::radiusForAtom_inStructure(*atom, structure));
}

} // namespace

QString TQBondLabelContent::keyForLength(double length)
{
    return QString::asprintf("%.3f", length);
}

QString TQBondLabelContent::textForLength(double length)
{
    return QString::asprintf("%.3f \u00c5", length);
}

QStringList TQBondLabelContent::distinctKeysForBonds(std::span<const std::shared_ptr<TQBond>> bonds)
{
    // The list keeps the order of first appearance, while the set makes the test for repeats
    // quick. Lengths 1.5401 and 1.5399 both print as "1.540" and yield one key.
    QStringList keys;
    QSet<QString> seen;
    for (const std::shared_ptr<TQBond> &bond : bonds) {
        // A null bond counts as length 0 and is filed under "0.000", as it is in recordsForBonds.
        const QString key = keyForLength(bond ? bond->length() : 0.0);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        keys.append(key);
    }
    return keys;
}

BondLabelRecords TQBondLabelContent::recordsForBonds(std::span<const std::shared_ptr<TQBond>> bonds,
                                                     const TQStructure &structure, const LabelLookup &labels)
{
    // The frame depends on the structure alone, so it is fetched once for the whole run of bonds.
    const MatrixRec frame = TQGraphicsBondsManager::referenceFrameMatrixForStructure(structure);
    BondLabelRecords records;
    records.reserve(bonds.size());
    // Each pass adds exactly one entry to each of the five arrays, even for a null bond; this
    // keeps index i meaning the same bond in all five.
    for (const std::shared_ptr<TQBond> &bond : bonds) {
        const std::shared_ptr<TQAtom> one = bond ? bond->atom1() : nullptr;
        const std::shared_ptr<TQAtom> two = bond ? bond->atom2() : nullptr;
        std::array<float, 4> rectangle{};
        // The lookup runs once per bond, repeated lengths included, and must hold a callable,
        // since an empty std::function throws. A null label leaves the rectangle at zero.
        if (const std::shared_ptr<TQGraphicsLabel> label = labels(keyForLength(bond ? bond->length() : 0.0))) {
            rectangle = {float(label->texCoordTopLeft().x()), float(label->texCoordTopLeft().y()),
                         float(label->texCoordBottomRight().x()), float(label->texCoordBottomRight().y())};
        }
        records.texCoords.push_back(rectangle);
        records.atomOnePositions.push_back(bondLabelPosition(one));
        records.atomTwoPositions.push_back(bondLabelPosition(two));
        // The atoms swap roles for the second radius, so each ellipsoid is measured towards the
        // opposite end.
        records.radii.push_back({bondLabelEndRadius(one, two, structure, frame),
                                 bondLabelEndRadius(two, one, structure, frame)});
        const double radius = bond ? bond->radius() * TQGraphicsBondsManager::bondLabelRadiusForBondStyle(bond->style())
                                   : 0.0;
        records.bondRadii.push_back(bondLabelFinite(radius));
    }
    return records;
}
