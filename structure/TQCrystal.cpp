/*
 * Fills, copies and measures a unit cell. Edges and angles are the input; the reciprocal cell is
 * derived from them, then the two metric tensors from both cells, so calculateReciprocalCell must
 * run before calculateMetricTensor. Nothing recalculates by itself: the setters only store, and
 * volume and the spacing methods read whatever derived values were stored last. Copying takes the
 * base structure first, then the crystal's own data with fresh sites, and finally moves the copied
 * atoms over to those sites.
 */
#include "structure/TQCrystal.h"

#include "foundation/AngleConstants.h"
#include "foundation/TQStructureKindImages.h"
#include "model/TQAtom.h"
#include "model/TQLatticePlane.h"
#include "model/TQSite.h"
#include "model/TQSymmetryOperator.h"
#include "model/TQUnitCellFrame.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr double kAtomicMassUnitsPerCubicAngstromInKgPerCubicMetre = 1660.56;
constexpr int32_t kMaxReciprocalIndex = 32000;

// A new immutable array of copies of every element, or null for no array.
template <class T>
TQObjectArrayRef<T> copiesOfArray(const TQObjectArrayRef<T> &source)
{
    // Null stays null rather than becoming an empty array, so a copy keeps the difference between
    // absent and empty.
    if (!source)
        return nullptr;
    TQObjectArray<T> copies;
    copies.reserve(source->size());
    // Null elements are kept as null, so element n of the copy always matches element n of the
    // source. repointAtomsAtCopiedSites pairs sites by that index.
    for (const std::shared_ptr<T> &element : *source)
        copies.push_back(element ? std::static_pointer_cast<T>(element->copyWithZone()) : nullptr);
    return makeObjectArray(std::move(copies));
}

// The metric tensor of a cell: rows (a.a, a.b, a.c), (b.a, b.b, b.c), (c.a, c.b, c.c).
MatrixRec metricTensorOfCell(double a, double b, double c, double alpha, double beta, double gamma)
{
    // An angle belongs to the two edges it lies between: gamma to a and b, beta to a and c, alpha
    // to b and c. With a = b = 10 and gamma = 120, ab is 10 x 10 x -0.5 = -50.
    const double ab = a * b * std::cos(gamma * kDegreesToRadians);
    const double ac = a * c * std::cos(beta * kDegreesToRadians);
    const double bc = b * c * std::cos(alpha * kDegreesToRadians);
    MatrixRec metric;
    metric.m11 = a * a;
    metric.m12 = ab;
    metric.m13 = ac;
    metric.m21 = ab;
    metric.m22 = b * b;
    metric.m23 = bc;
    metric.m31 = ac;
    metric.m32 = bc;
    metric.m33 = c * c;
    return metric;
}

// The angle opposite to the first in the reciprocal cell, in degrees.
double reciprocalAngle(double angle, double other1, double other2)
{
    // The spherical law of cosines; swapping other1 and other2 changes nothing, only the first
    // angle is special. For 120 with 90 and 90 the cosine is (0 - -0.5) / 1 = 0.5, giving 60
    // degrees. The other two angles must not be 0 or 180, where the sines vanish.
    const double cosine = (std::cos(other1 * kDegreesToRadians) * std::cos(other2 * kDegreesToRadians) -
                           std::cos(angle * kDegreesToRadians)) /
                          (std::sin(other1 * kDegreesToRadians) * std::sin(other2 * kDegreesToRadians));
    return std::acos(cosine) * kRadiansToDegrees;
}

int32_t clampedReciprocalIndex(double radius, double spacing)
{
    const double index = std::floor(radius / spacing);
    // Written as a negated comparison so that NaN also ends here and gives 1. The cap below is
    // tested before the cast, so a huge or infinite ratio never reaches int32_t. Radius 0.55 with
    // spacing 0.1 gives floor(5.5) = 5.
    if (!(index >= 1.0))
        return 1;
    return index > kMaxReciprocalIndex ? kMaxReciprocalIndex : int32_t(index);
}

} // namespace

// ---- Creation and copying ---------------------------------------------------------

void TQCrystal::init()
{
    TQStructure::init();
    // The initial values do not include a cell frame, so whoever calls setInitialCrystalValues
    // sets one right after it.
    setInitialCrystalValues();
    setCellFrame(TQUnitCellFrame::create());
}

std::shared_ptr<TQCrystal> TQCrystal::create()
{
    auto crystal = std::make_shared<TQCrystal>();
    crystal->init();
    return crystal;
}

std::shared_ptr<TQCrystal> TQCrystal::createWithCrystal(const TQCrystal *source)
{
    auto crystal = std::make_shared<TQCrystal>();
    // init is not run here; the contents come from the source.
    crystal->initWithStructure(source);
    return crystal;
}

void TQCrystal::setInitialCrystalValues()
{
    setA(10.0);
    setB(10.0);
    setC(10.0);
    setAlpha(90.0);
    setBeta(90.0);
    setGamma(90.0);
    setHasErrs(false);
    setSigmaA(0.0);
    setSigmaB(0.0);
    setSigmaC(0.0);
    setSigmaAlpha(0.0);
    setSigmaBeta(0.0);
    setSigmaGamma(0.0);
    // Needs the edges and angles set above, and must precede the metric tensors, because G* is
    // built from the reciprocal values stored here.
    calculateReciprocalCell();
    calculateMetricTensor();
    setSpaceGroupSymbol(QStringLiteral("P 1"));
    setLtyp('P');
    setOriginShift(VectorRec(0.0, 0.0, 0.0));
    setOriginChoice(0);
    setGeps(nullptr);
    setSites(nullptr);
    setIsCentrosymmetric(false);
    setHasInversionOperator(false);
    setLatticePlanesShapeMode(false);
    setNumAtomsInCell(0);
    setRangeMin(VectorRec(0.0, 0.0, 0.0));
    setRangeMax(VectorRec(1.0, 1.0, 1.0));
    setLatticePlanes(makeObjectArray<TQLatticePlane>({}));
    // Drops cached cell atoms, which would not belong to the values just set.
    m_atomsInZerothUnitCell.store(nullptr);
}

std::shared_ptr<TQStructure> TQCrystal::newEmptyStructure() const
{
    // Left without init on purpose of copying: the cell values are filled in by
    // copyContentsOfStructure, whichever kind the source is.
    return std::make_shared<TQCrystal>();
}

void TQCrystal::copyContentsOfStructure(const TQStructure &source)
{
    // The base copy comes first because the atoms it brings are the ones repointed below; the
    // sites they move to exist only after copyCrystalData.
    TQStructure::copyContentsOfStructure(source);
    if (const auto *crystal = dynamic_cast<const TQCrystal *>(&source)) {
        copyCrystalData(*crystal);
        repointAtomsAtCopiedSites(*crystal);
    } else {
        setInitialCrystalValues();
        setCellFrame(TQUnitCellFrame::create());
    }
}

void TQCrystal::copyCrystalData(const TQCrystal &source)
{
    // The previous range has no setter, so it is stored directly. The cached cell atoms are not
    // carried over; the copy makes its own when asked.
    m_prevRangeMin.store(source.prevRangeMin());
    m_prevRangeMax.store(source.prevRangeMax());
    setHasErrs(source.hasErrs());
    setLtyp(source.ltyp());
    setIsCentrosymmetric(source.isCentrosymmetric());
    setHasInversionOperator(source.hasInversionOperator());
    setLatticePlanesShapeMode(source.latticePlanesShapeMode());
    setOriginChoice(source.originChoice());
    setA(source.a());
    setB(source.b());
    setC(source.c());
    setAlpha(source.alpha());
    setBeta(source.beta());
    setGamma(source.gamma());
    // Reciprocal values, and the tensors at the end, are copied rather than recalculated, so they
    // equal the source's exactly.
    setAStar(source.aStar());
    setBStar(source.bStar());
    setCStar(source.cStar());
    setAlphaStar(source.alphaStar());
    setBetaStar(source.betaStar());
    setGammaStar(source.gammaStar());
    setSigmaA(source.sigmaA());
    setSigmaB(source.sigmaB());
    setSigmaC(source.sigmaC());
    setSigmaAlpha(source.sigmaAlpha());
    setSigmaBeta(source.sigmaBeta());
    setSigmaGamma(source.sigmaGamma());
    setSpaceGroupSymbol(source.spaceGroupSymbol());
    setGeps(copiesOfArray(source.geps()));
    setSites(copiesOfArray(source.sites()));
    setNumAtomsInCell(source.numAtomsInCell());
    const std::shared_ptr<TQUnitCellFrame> frame = source.cellFrame();
    setCellFrame(frame ? frame->copyWithZone() : nullptr);
    setLatticePlanes(copiesOfArray(source.latticePlanes()));
    setOriginShift(source.originShift());
    setRangeMin(source.rangeMin());
    setRangeMax(source.rangeMax());
    setReciprocalMetricTensor(source.reciprocalMetricTensor());
    setDirectMetricTensor(source.directMetricTensor());
}

// The copied atoms still point at the source's sites; move them to the
// copy's own sites, matched by position in the site list.
void TQCrystal::repointAtomsAtCopiedSites(const TQCrystal &source)
{
    const TQSiteArrayRef sourceSites = source.sites();
    const TQSiteArrayRef copiedSites = sites();
    const TQAtomArrayRef copiedAtoms = atoms();
    if (!sourceSites || !copiedSites || !copiedAtoms)
        return;
    // Keyed by the address of the source site, since that is what a copied atom still holds. If
    // one site is listed twice, emplace keeps the first pairing.
    std::unordered_map<const TQSite *, std::shared_ptr<TQSite>> siteMap;
    for (size_t index = 0; index < sourceSites->size() && index < copiedSites->size(); ++index)
        siteMap.emplace((*sourceSites)[index].get(), (*copiedSites)[index]);
    for (const std::shared_ptr<TQAtom> &atom : *copiedAtoms) {
        const std::shared_ptr<TQSite> site = atom ? atom->site() : nullptr;
        if (!site)
            continue;
        const auto image = siteMap.find(site.get());
        // An atom whose site is not in the source's list keeps the site it has.
        if (image != siteMap.end())
            atom->setSite(image->second);
    }
}

// ---- Identity -------------------------------------------------------------------------

QImage TQCrystal::iconImage() const
{
    // A deep copy, so a caller can paint on the icon without altering the shared image.
    return TQStructureKindImages::crystalImage().copy();
}

// ---- Cell and metric --------------------------------------------------------------------

void TQCrystal::calculateReciprocalCell()
{
    const double alphaDirect = alpha();
    const double betaDirect = beta();
    const double gammaDirect = gamma();
    // The reciprocal angles come first because the lengths below use their sines.
    const double alphaRecip = reciprocalAngle(alphaDirect, betaDirect, gammaDirect);
    const double betaRecip = reciprocalAngle(betaDirect, gammaDirect, alphaDirect);
    const double gammaRecip = reciprocalAngle(gammaDirect, alphaDirect, betaDirect);
    setAlphaStar(alphaRecip);
    setBetaStar(betaRecip);
    setGammaStar(gammaRecip);
    // a* = 1 / (a sin(beta*) sin(gamma)). For a = 10, gamma = 120 and the other angles 90, beta*
    // is 90 and a* is 1 / (10 x 0.866) = 0.1155.
    setAStar(1.0 / (a() * std::sin(betaRecip * kDegreesToRadians) * std::sin(gammaDirect * kDegreesToRadians)));
    setBStar(1.0 / (b() * std::sin(gammaRecip * kDegreesToRadians) * std::sin(alphaDirect * kDegreesToRadians)));
    setCStar(1.0 / (c() * std::sin(alphaRecip * kDegreesToRadians) * std::sin(betaDirect * kDegreesToRadians)));
}

void TQCrystal::calculateMetricTensor()
{
    setDirectMetricTensor(metricTensorOfCell(a(), b(), c(), alpha(), beta(), gamma()));
    setReciprocalMetricTensor(metricTensorOfCell(aStar(), bStar(), cStar(), alphaStar(), betaStar(), gammaStar()));
}

bool TQCrystal::calculateCellFromMetricTensor(MatrixRec metric)
{
    // Positive diagonals also keep the square roots real and the divisors below above zero.
    if (metric.m11 <= 0.0 || metric.m22 <= 0.0 || metric.m33 <= 0.0)
        return false;
    const double edgeB = std::sqrt(metric.m22);
    const double edgeC = std::sqrt(metric.m33);
    const double cosAlpha = metric.m32 / (edgeB * edgeC);
    if (std::fabs(cosAlpha) > 1.0)
        return false;
    const double edgeA = std::sqrt(metric.m11);
    const double cosBeta = metric.m13 / (edgeC * edgeA);
    if (std::fabs(cosBeta) > 1.0)
        return false;
    const double cosGamma = metric.m12 / (edgeA * edgeB);
    if (std::fabs(cosGamma) > 1.0)
        return false;
    // Stored only after the three cosines have passed, so a rejected metric cannot leave half a
    // cell behind. The reciprocal cell and stored tensors are untouched; call
    // calculateReciprocalCell, then calculateMetricTensor, to bring them into line.
    setA(edgeA);
    setB(edgeB);
    setC(edgeC);
    setAlpha(std::acos(cosAlpha) * kRadiansToDegrees);
    setBeta(std::acos(cosBeta) * kRadiansToDegrees);
    setGamma(std::acos(cosGamma) * kRadiansToDegrees);
    return true;
}

double TQCrystal::volume() const
{
    // Base area times height: a b sin(gamma) is the area of the a-b face and 1 / c* the distance
    // between opposite faces. A 10 A cube gives 100 / 0.1 = 1000. c* must match the current cell.
    return a() * b() * std::sin(gamma() * kDegreesToRadians) / cStar();
}

double TQCrystal::density() const
{
    double cellMass = 0.0;
    if (const TQSiteArrayRef siteList = sites()) {
        // Depends on numInCell, which generateAtomsInZerothCellForSite sets. Without sites the
        // mass, and so the density, is 0. A mass of 100 in 1000 cubic angstroms gives 1660.56 x
        // 100 / 1000 = 166.056.
        for (const std::shared_ptr<TQSite> &site : *siteList) {
            if (site)
                cellMass += double(site->numInCell()) * site->mass();
        }
    }
    return kAtomicMassUnitsPerCubicAngstromInKgPerCubicMetre * cellMass / volume();
}

double TQCrystal::reciprocalDSpacingForH_k_l(double h, double k, double l) const
{
    const MatrixRec g = reciprocalMetricTensor();
    // The length of the reciprocal vector, from the quadratic form of G*. The tensor is symmetric,
    // so the upper triangle is read once and doubled. For (2, 0, 0) with a* = 0.1 this is sqrt(4 x
    // 0.01) = 0.2, a d spacing of 5.
    return std::sqrt(h * h * g.m11 + k * k * g.m22 + l * l * g.m33 + 2.0 * h * k * g.m12 + 2.0 * h * l * g.m13 +
                     2.0 * k * l * g.m23);
}

double TQCrystal::dSpacingForH_k_l(double h, double k, double l) const
{
    // (0, 0, 0) has length 0, so its spacing comes out infinite.
    return 1.0 / reciprocalDSpacingForH_k_l(h, k, l);
}

qint64 TQCrystal::numReciprocalLatticePointsInRadius_hMax_kMax_lMax(double radius, int32_t *hMax, int32_t *kMax,
                                                                     int32_t *lMax) const
{
    // The length of (1, 0, 0) is a* itself, so h is the number of whole a* steps within the
    // radius; k and l follow likewise.
    const int32_t h = clampedReciprocalIndex(radius, reciprocalDSpacingForH_k_l(1, 0, 0));
    const int32_t k = clampedReciprocalIndex(radius, reciprocalDSpacingForH_k_l(0, 1, 0));
    const int32_t l = clampedReciprocalIndex(radius, reciprocalDSpacingForH_k_l(0, 0, 1));
    // Pass null for a half-width that is not wanted.
    if (hMax)
        *hMax = h;
    if (kMax)
        *kMax = k;
    if (lMax)
        *lMax = l;
    // Indices run from -h to h, hence 2h + 1 values; the -1 removes the origin. Half-widths of 5
    // give 11 x 11 x 11 - 1 = 1330. At the cap the product is about 2.6e14, which needs the 64-bit
    // factors.
    return (2 * qint64(h) + 1) * (2 * qint64(k) + 1) * (2 * qint64(l) + 1) - 1;
}
