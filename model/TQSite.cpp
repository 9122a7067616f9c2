/*
 * Builds crystal sites from defaults, explicit values, another site, a blend of two, a list or a
 * label, and measures, describes and archives them. The static creators allocate an empty site and
 * run the matching initialiser; where that can refuse its input, they return null instead of a
 * half-filled site. Each initialiser lets the atom descriptor base set up the common part first,
 * then fills or clears what a site adds. Fractional coordinates are periodic, so blending, merging
 * and measuring first bring positions to neighbouring images.
 */
#include "model/TQSite.h"

#include "foundation/MatrixMath.h"
#include "foundation/RecordCoding.h"
#include "foundation/VectorMath.h"
#include "model/TQAnisotropicThermalEllipsoid.h"
#include "model/TQElementsController.h"
#include "model/TQThermalEllipsoidUij.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <cmath>

// Resets the four fields that a site adds to its descriptor. Label, occupants and coordinates are
// left alone, so initialisers may call it after setting those.
void TQSite::clearSiteFields()
{
    setSigmaFrac(VectorRec());
    setNumInCell(0);
    setCoordNum(0);
    setThermalEllipsoid(nullptr);
}

void TQSite::init()
{
    TQAtomDescriptor::init();
    setOccupants(std::make_shared<TQOccupantList>(
        TQOccupantList{TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Si"), 1.0)}));
    setLabel(QStringLiteral("Label"));
    clearSiteFields();
}

void TQSite::initWithX_y_z_label_occupants_multiplicity(double x, double y, double z, const QString &label,
                                                        TQOccupantListRef occupants, qint64 multiplicity)
{
    TQAtomDescriptor::init();
    setOccupants(std::move(occupants));
    setLabel(label);
    setFracCoordinates(VectorRec(x, y, z));
    clearSiteFields();
    // Must follow clearSiteFields, which would set the count back to 0.
    setNumInCell(multiplicity);
    resetColorAndRadius();
}

void TQSite::initWithSite(const TQSite *site)
{
    initWithAtomDescriptor(site);
    // The base initialiser has already run with the null pointer; only the site's own fields
    // remain to be reset.
    if (site == nullptr) {
        clearSiteFields();
        return;
    }
    setSigmaFrac(site->sigmaFrac());
    setNumInCell(site->numInCell());
    setCoordNum(site->coordNum());
    const std::shared_ptr<TQThermalEllipsoid> ellipsoid = site->thermalEllipsoid();
    // The ellipsoid is taken through copyWithZone and not by handing over the source's own
    // reference, so the two sites need not share one object.
    setThermalEllipsoid(ellipsoid ? ellipsoid->copyWithZone() : nullptr);
}

// fractionA is the weight of A: 1 gives A's position and 0 the image of B nearest to it. Both
// sites are dereferenced once the base initialiser has accepted them, so they must not be null by
// then.
bool TQSite::initWithSiteA_siteB_fractionA(const TQSite *a, const TQSite *b, double fractionA)
{
    if (!initWithAtomDescriptorA_atomDescriptorB_fractionA(a, b, fractionA))
        return false;
    const VectorRec pa = a->fracCoordinates();
    const VectorRec pb = b->fracCoordinates();
    VectorRec between;
    for (int i = 0; i < 3; ++i) {
        // The difference to the periodic image of B nearest A.
        const double difference = pb.xyz[i] - pa.xyz[i];
        // Whole cells are cut off first, so one correction is enough. With A at 0.9 and B at 0.1
        // the difference -0.8 becomes 0.2, and fractionA 0.25 gives 0.9 + 0.75 * 0.2 = 1.05. The
        // result is not wrapped back into the cell.
        double toImage = difference - std::trunc(difference);
        if (toImage > 0.5)
            toImage -= 1.0;
        else if (toImage < -0.5)
            toImage += 1.0;
        between.xyz[i] = pa.xyz[i] + (1.0 - fractionA) * toImage;
    }
    setFracCoordinates(between);

    const VectorRec sa = a->sigmaFrac();
    const VectorRec sb = b->sigmaFrac();
    VectorRec sigma;
    for (int i = 0; i < 3; ++i)
        sigma.xyz[i] = fractionA * sa.xyz[i] + (1.0 - fractionA) * sb.xyz[i];
    setSigmaFrac(sigma);
    // These counts are not blended; A's values are kept whatever the fraction.
    setNumInCell(a->numInCell());
    setCoordNum(a->coordNum());
    // Only the isotropic part is carried over.
    const std::shared_ptr<TQThermalEllipsoid> ea = a->thermalEllipsoid();
    const std::shared_ptr<TQThermalEllipsoid> eb = b->thermalEllipsoid();
    // The local references keep both ellipsoids alive while their raw pointers are in use; a
    // missing one is passed as null.
    setThermalEllipsoid(
        TQThermalEllipsoid::createWithThermalEllipsoidA_thermalEllipsoidB_fractionA(ea.get(), eb.get(), fractionA));
    return true;
}

// The first site is the reference for all the others and must exist; later null entries are
// skipped. The sites passed in are themselves moved, and stay moved even when the base initialiser
// then fails.
bool TQSite::initWithArrayOfSites(const std::vector<std::shared_ptr<TQSite>> &sites)
{
    if (sites.empty() || !sites.front())
        return false;
    const VectorRec first = sites.front()->fracCoordinates();
    std::vector<std::shared_ptr<TQAtomDescriptor>> descriptors;
    descriptors.reserve(sites.size());
    for (size_t index = 0; index < sites.size(); ++index) {
        const std::shared_ptr<TQSite> &site = sites[index];
        if (!site)
            continue;
        if (index > 0) {
            // One step towards the first site; the move stays on the site.
            VectorRec p = site->fracCoordinates();
            // With the first site at 0.95, a site at 0.05 moves to 1.05, so the two lie 0.1 apart
            // and not at opposite ends of the cell. Only one cell is added or taken off: 3.05
            // would become 2.05.
            for (int i = 0; i < 3; ++i) {
                if (first.xyz[i] - p.xyz[i] > 0.5)
                    p.xyz[i] += 1.0;
                else if (first.xyz[i] - p.xyz[i] < -0.5)
                    p.xyz[i] -= 1.0;
            }
            site->setFracCoordinates(p);
        }
        descriptors.push_back(site);
    }
    if (!initWithArrayOfAtomDescriptors(descriptors))
        return false;
    // Sigmas, counts and ellipsoids of the listed sites are not merged; the new site starts with
    // zeros and no ellipsoid.
    clearSiteFields();
    return true;
}

void TQSite::initWithLabel_occupancy_coordinates_atomID(const QString &label, double occupancy, VectorRec coordinates,
                                                        qint64 atomID)
{
    const QString symbol = TQElementsController::elementSymbolWithSiteLabel(label);
    initWithElement(symbol);
    // The occupancy is written into the first occupant, so this has to come after initWithElement
    // has set up the element.
    if (const TQOccupantListRef list = occupants(); list && !list->empty())
        list->front()->setOccupancy(occupancy);
    // A label that is just the element symbol gets the number: "SI" with symbol "Si" and atomID 3
    // becomes "Si3". A label such as "Si1", or an atomID of 0 or less, leaves the label as given.
    if (atomID > 0 && label.compare(symbol, Qt::CaseInsensitive) == 0)
        setLabel(symbol + QString::number(atomID));
    else
        setLabel(label);
    setFracCoordinates(coordinates);
    clearSiteFields();
}

std::shared_ptr<TQSite> TQSite::create()
{
    auto site = std::make_shared<TQSite>();
    site->init();
    return site;
}

std::shared_ptr<TQSite> TQSite::createWithSite(const TQSite *site)
{
    auto copy = std::make_shared<TQSite>();
    copy->initWithSite(site);
    return copy;
}

std::shared_ptr<TQSite> TQSite::createWithSiteA_siteB_fractionA(const TQSite *a, const TQSite *b, double fractionA)
{
    auto site = std::make_shared<TQSite>();
    if (!site->initWithSiteA_siteB_fractionA(a, b, fractionA))
        return nullptr;
    return site;
}

std::shared_ptr<TQSite> TQSite::createWithArrayOfSites(const std::vector<std::shared_ptr<TQSite>> &sites)
{
    auto site = std::make_shared<TQSite>();
    if (!site->initWithArrayOfSites(sites))
        return nullptr;
    return site;
}

std::shared_ptr<TQSite> TQSite::createWithLabel_occupancy_coordinates_atomID(const QString &label, double occupancy,
                                                                            VectorRec coordinates, qint64 atomID)
{
    auto site = std::make_shared<TQSite>();
    site->initWithLabel_occupancy_coordinates_atomID(label, occupancy, coordinates, atomID);
    return site;
}

// Overrides the descriptor's copy, so copying through a base pointer keeps the site's own fields
// too.
std::shared_ptr<TQAtomDescriptor> TQSite::copyWithZone() const
{
    return createWithSite(this);
}

double TQSite::distanceToSite_withOrientationMatrix(const TQSite *other, MatrixRec matrix) const
{
    // With both points wrapped into the cell, one step per axis reaches the nearer image: 0.05 and
    // 0.95 differ by -0.9, so the second moves to -0.05. The image is chosen on fractional
    // coordinates, before the matrix is applied. A null site is measured as if it lay at the
    // origin.
    const VectorRec p = wrapVectorIntoCell(fracCoordinates());
    VectorRec q = wrapVectorIntoCell(other != nullptr ? other->fracCoordinates() : VectorRec());
    for (int i = 0; i < 3; ++i) {
        if (p.xyz[i] - q.xyz[i] > 0.5)
            q.xyz[i] += 1.0;
        else if (p.xyz[i] - q.xyz[i] < -0.5)
            q.xyz[i] -= 1.0;
    }
    return vectorDistance(matrixTimesVector(matrix, p), matrixTimesVector(matrix, q));
}

// An emptied label becomes "Site" and not an empty string. Keys outside these four throw, so a new
// key that may be emptied needs its own branch.
void TQSite::setNilValueForKey(const QString &key)
{
    if (key == QLatin1String("label"))
        setLabel(QStringLiteral("Site"));
    else if (key == QLatin1String("occupants"))
        setOccupants(nullptr);
    else if (key == QLatin1String("numInCell"))
        setNumInCell(0);
    else if (key == QLatin1String("thermalEllipsoid"))
        setThermalEllipsoid(nullptr);
    else
        throw TQInternalInconsistency(QStringLiteral("TQSite cannot set an empty value for the key %1").arg(key));
}

QString TQSite::description() const
{
    const VectorRec p = fracCoordinates();
    const std::shared_ptr<TQThermalEllipsoid> ellipsoid = thermalEllipsoid();
    // Label and occupancy are filled into separate literals, because a chained arg() could replace
    // a "%1" inside the label itself.
    return QStringLiteral("'%1' ").arg(label()) + QStringLiteral("(%1)").arg(occupancyString())
        + QString::asprintf(" at {%8.5f,%8.5f,%8.5f} m=%lld; adp=", p.x, p.y, p.z, static_cast<long long>(numInCell()))
        + (ellipsoid ? ellipsoid->description() : QStringLiteral("(null)"))
        + QString::asprintf("; polyStyle = %d", polyStyle());
}

TQCodingClassList TQSite::codingClasses()
{
    // The ellipsoid is archived as an object, so its possible classes are listed beside the site
    // and its occupants.
    return {TQCodingClass::of<TQSite>(), TQCodingClass::of<TQSiteOccupant>(), TQCodingClass::of<TQThermalEllipsoid>(),
            TQCodingClass::of<TQAnisotropicThermalEllipsoid>(), TQCodingClass::of<TQThermalEllipsoidUij>()};
}

void TQSite::encodeWithCoder(TQKeyedArchiver &coder) const
{
    TQAtomDescriptor::encodeWithCoder(coder);
    encodeVectorRec(coder, QStringLiteral("sigmaFrac"), sigmaFrac());
    coder.encodeInt64(numInCell(), QStringLiteral("numInCell"));
    coder.encodeInt64(coordNum(), QStringLiteral("coordNum"));
    coder.encodeObject(thermalEllipsoid(), QStringLiteral("thermalEllipsoid"));
}

// Reads in the order of encodeWithCoder, base part first; the keys must match the ones written
// there.
void TQSite::initWithCoder(TQKeyedUnarchiver &coder)
{
    TQAtomDescriptor::initWithCoder(coder);
    setSigmaFrac(decodeVectorRec(coder, QStringLiteral("sigmaFrac")));
    setNumInCell(coder.decodeInt64ForKey(QStringLiteral("numInCell")));
    setCoordNum(coder.decodeInt64ForKey(QStringLiteral("coordNum")));
    setThermalEllipsoid(coder.decodeObjectOfClass<TQThermalEllipsoid>(QStringLiteral("thermalEllipsoid")));
}
