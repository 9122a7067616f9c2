/*
 * Holds the state of one lattice plane and moves it between user defaults, keyed archives, copies,
 * labels and typed text. Indices, colour, visibility and the point on the plane go through
 * setters, while normals, normal limits and polygon vertices are copied and archived as stored and
 * never computed here. Labels and typed text share one notation flag that selects three or four
 * indices; the third of four is derived from h and k rather than kept. Comparisons between planes
 * work on the stored orthogonal normals, so these must be current before any comparison. Stereo
 * display swaps the colour temporarily and depends on a saved copy to undo it.
 */
#include "model/TQLatticePlane.h"

#include "foundation/AttributedStringFromTaggedText.h"
#include "foundation/RecordCoding.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "foundation/StereoColorRemap.h"
#include "foundation/VectorMath.h"
#include "model/TQModelGraphics.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"

#include <cmath>
#include <limits>

const QString TQLatticePlane::latticePlanePositionModeKey = QStringLiteral("LatticePlanePositionMode");

namespace {

// An index as the integer the labels show: truncated, saturated at the int
// range (a document may hold any double), 0 for a value that is not a number.
int truncatedIndex(double index)
{
    // NaN has to be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(index))
        return 0;
    // Both limits are tested before the cast because converting an out-of-range double to int is
    // undefined. Inside the range the cast drops the fraction towards zero, so 1.9 gives 1 and
    // -0.5 gives 0.
    if (index >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (index <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(index);
}

} // namespace

// Overwrites this plane with the geometry, colour and flags of another; the vertices are
// duplicated, so later changes to one plane's polygon leave the other alone.
void TQLatticePlane::initWithLatticePlane(const TQLatticePlane &plane)
{
    setIndices(plane.indices());
    setShowMultiple(plane.showMultiple());
    setVisible(plane.visible());
    setColorRec(plane.colorRec());
    m_fracNormal = plane.m_fracNormal;
    m_orthoNormal = plane.m_orthoNormal;
    m_fracVertices = plane.m_fracVertices;
    m_fracNormalMin = plane.m_fracNormalMin;
    m_fracNormalMax = plane.m_fracNormalMax;
    m_orthoNormalMin = plane.m_orthoNormalMin;
    m_orthoNormalMax = plane.m_orthoNormalMax;
    m_maxBodyDiagonal = plane.m_maxBodyDiagonal;
    setOrthoPointOnPlane(plane.orthoPointOnPlane());
    // The saved stereo colour and the notation flag are not taken from the source. A copy starts
    // in three-index notation, and optimizeForRedBlueStereo must run on it before
    // restoreFromRedBlueStereo has a meaningful colour to put back.
    m_saveColorRec = ColorRec();
    m_useFourIndexNotation = false;
}

// Reads the whole triple, replaces one component and writes it back, so a single-index change
// passes through the same setter as a full one. K and L work alike.
void TQLatticePlane::setIndexH(double h)
{
    VectorRec changed = indices();
    changed.h = h;
    setIndices(changed);
}

void TQLatticePlane::setIndexK(double k)
{
    VectorRec changed = indices();
    changed.k = k;
    setIndices(changed);
}

void TQLatticePlane::setIndexL(double l)
{
    VectorRec changed = indices();
    changed.l = l;
    setIndices(changed);
}

// Drops pending graphics errors without reporting them, and does nothing when no graphics object
// is installed.
void TQLatticePlane::checkGLError() const
{
    if (const std::shared_ptr<TQModelGraphics> graphics = TQModelGraphics::installed())
        graphics->discardPendingErrors();
}

// Keeps red, green and blue and replaces only alpha; the value is not clamped here.
void TQLatticePlane::setOpacity(double opacity)
{
    ColorRec changed = colorRec();
    changed.alpha = opacity;
    setColorRec(changed);
}

// The sum is formed in double, so it cannot overflow int before truncation: h = k = 2e9 gives
// -4e9, which saturates at the int minimum.
int TQLatticePlane::indexI() const
{
    const VectorRec hkl = indices();
    return truncatedIndex(-(hkl.h + hkl.k));
}

// Uses the untruncated indices: (1 1 1) gives 3 and (2 1 0) gives 5.
double TQLatticePlane::nValue() const
{
    const VectorRec hkl = indices();
    return hkl.h * hkl.h + hkl.k * hkl.k + hkl.l * hkl.l;
}

namespace {

const QString kColorKey = QStringLiteral("LatticePlaneColor");
const QString kIndicesKey = QStringLiteral("LatticePlaneIndices");
const QString kShowMultipleKey = QStringLiteral("ShowMultipleLatticePlanes");
const QString kVertexKeyPrefix = QStringLiteral("fracIntercept");

void logNilPlane()
{
    TQLog::processLog(QStringLiteral("Error! nil reference for lattice plane"));
}

} // namespace

// Starts a new plane from user defaults, using the keys that dictionary() writes. Visibility is
// not among them, so a new plane is always shown.
void TQLatticePlane::init()
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    setIndices(vectorRecFromDefaults(defaults, kIndicesKey));
    setShowMultiple(defaults.boolForKey(kShowMultipleKey));
    setVisible(true);
    const QByteArray colorData = defaults.dataForKey(kColorKey);
    // With no stored colour, the plane keeps the one it already has.
    if (!colorData.isEmpty()) {
        // Data that is no colour reads as opaque black, like a missing colour object.
        setColorRec(TQCalibratedRGBColor::colorRecFromArchivedData(colorData).value_or(ColorRec(0, 0, 0, 1)));
    }
    // Makes a restore that comes before any stereo remapping leave the colour unchanged.
    m_saveColorRec = colorRec();
}

std::shared_ptr<TQLatticePlane> TQLatticePlane::create()
{
    auto plane = std::make_shared<TQLatticePlane>();
    plane->init();
    return plane;
}

std::shared_ptr<TQLatticePlane> TQLatticePlane::copyWithZone() const
{
    auto copy = std::make_shared<TQLatticePlane>();
    copy->initWithLatticePlane(*this);
    return copy;
}

// The keys must match those in initWithCoder. The notation flag and the saved stereo colour are
// not archived.
void TQLatticePlane::encodeWithCoder(TQKeyedArchiver &coder) const
{
    encodeVectorRec(coder, QStringLiteral("indices"), indices());
    encodeVectorRec(coder, QStringLiteral("pointOnPlane"), orthoPointOnPlane());
    coder.encodeBool(visible(), QStringLiteral("show"));
    coder.encodeBool(showMultiple(), QStringLiteral("showMultiple"));
    encodeColorRec(coder, QStringLiteral("colorRec"), colorRec());
    encodeVectorRec(coder, QStringLiteral("fracNormal"), m_fracNormal);
    encodeVectorRec(coder, QStringLiteral("orthoNormal"), m_orthoNormal);
    coder.encodeInt32(qint32(m_fracVertices.size()), QStringLiteral("numIntercepts"));
    // Vertex keys count from 1, so two vertices are stored under fracIntercept1 and
    // fracIntercept2; the decoder counts the same way.
    for (size_t index = 0; index < m_fracVertices.size(); ++index)
        encodeVectorRec(coder, kVertexKeyPrefix + QString::number(index + 1), m_fracVertices[index]);
    encodeVectorRec(coder, QStringLiteral("fracNormalMin"), m_fracNormalMin);
    encodeVectorRec(coder, QStringLiteral("fracNormalMax"), m_fracNormalMax);
    encodeVectorRec(coder, QStringLiteral("orthoNormalMin"), m_orthoNormalMin);
    encodeVectorRec(coder, QStringLiteral("orthoNormalMax"), m_orthoNormalMax);
}

void TQLatticePlane::initWithCoder(TQKeyedUnarchiver &coder)
{
    setIndices(decodeVectorRec(coder, QStringLiteral("indices")));
    setOrthoPointOnPlane(decodeVectorRec(coder, QStringLiteral("pointOnPlane")));
    setShowMultiple(coder.decodeBoolForKey(QStringLiteral("showMultiple")));
    setVisible(coder.decodeBoolForKey(QStringLiteral("show")));
    setColorRec(decodeColorRec(coder, QStringLiteral("colorRec")));
    m_fracNormal = decodeVectorRec(coder, QStringLiteral("fracNormal"));
    m_orthoNormal = decodeVectorRec(coder, QStringLiteral("orthoNormal"));
    const qint32 count = coder.decodeInt32ForKey(QStringLiteral("numIntercepts"));
    // The count comes from the archive, so it is bounded before it drives the loop. Testing for a
    // negative value first keeps the unsigned cast meaningful. On failure the old vertices and
    // normal limits remain, but the fields decoded above have already been replaced.
    if (count < 0 || uint32_t(count) > kMaximumVertices) {
        coder.failWithError(QStringLiteral("TQLatticePlane: %1 polygon vertices (at most %2)").arg(count).arg(kMaximumVertices));
        return;
    }
    m_fracVertices.clear();
    for (qint32 index = 1; index <= count; ++index)
        m_fracVertices.push_back(decodeVectorRec(coder, kVertexKeyPrefix + QString::number(index)));
    m_fracNormalMin = decodeVectorRec(coder, QStringLiteral("fracNormalMin"));
    m_fracNormalMax = decodeVectorRec(coder, QStringLiteral("fracNormalMax"));
    m_orthoNormalMin = decodeVectorRec(coder, QStringLiteral("orthoNormalMin"));
    m_orthoNormalMax = decodeVectorRec(coder, QStringLiteral("orthoNormalMax"));
}

QVariantMap TQLatticePlane::factoryDefaults()
{
    QVariantMap defaults{{kShowMultipleKey, false}, {latticePlanePositionModeKey, 2}};
    setColorRecInDictionary(defaults, kColorKey, ColorRec(1, 0, 0, 1));
    setVectorRecInDictionary(defaults, kIndicesKey, VectorRec(1, 1, 1));
    return defaults;
}

QVariantMap TQLatticePlane::dictionary() const
{
    QVariantMap values{{kShowMultipleKey, showMultiple()}};
    setColorRecInDictionary(values, kColorKey, colorRec());
    setVectorRecInDictionary(values, kIndicesKey, indices());
    return values;
}

QString TQLatticePlane::taggedLabel() const
{
    const VectorRec hkl = indices();
    const int h = truncatedIndex(hkl.h);
    const int k = truncatedIndex(hkl.k);
    const int l = truncatedIndex(hkl.l);
    if (m_useFourIndexNotation)
        return AttributedStringFromTaggedText::stringWithH_k_i_l(h, k, indexI(), l);
    return AttributedStringFromTaggedText::stringWithH_k_l(h, k, l);
}

QString TQLatticePlane::taggedLabelInBrackets() const
{
    return QStringLiteral("( %1 )").arg(taggedLabel());
}

QString TQLatticePlane::displayString() const
{
    return taggedLabelInBrackets();
}

// Replaces the indices only if the whole text is accepted; otherwise the plane is untouched. In
// three-index notation "1-10" gives 1, -1, 0, and in four-index notation "11-20" gives 1, 1, -2,
// 0.
void TQLatticePlane::setDisplayString(const QString &text)
{
    int h = 0;
    int k = 0;
    int i = 0;
    int l = 0;
    const bool read = m_useFourIndexNotation ? readH_k_i_l_fromString(h, k, i, l, text)
                                             : readH_k_l_fromString(h, k, l, text);
    if (!read)
        return;
    // A typed i is read but not stored, because indexI() derives it from h and k.
    setIndexH(h);
    setIndexK(k);
    setIndexL(l);
}

QString TQLatticePlane::description() const
{
    const VectorRec hkl = indices();
    const ColorRec color = colorRec();
    const VectorRec point = orthoPointOnPlane();
    QString text = QString::asprintf("Lattice Plane\nIndices: (%.3f %.3f %.3f)| Visible: %d | Multiple: %d\n", hkl.h,
                                     hkl.k, hkl.l, int(visible()), int(showMultiple()));
    text += QString::asprintf("colour = %.3f, %.3f, %.3f (opacity = %.3f)", color.red, color.green, color.blue,
                              color.alpha);
    text += QString::asprintf("fracNormal: [%.3f, %.3f, %.3f]\n", m_fracNormal.x, m_fracNormal.y, m_fracNormal.z);
    text += QString::asprintf("orthNormal: {%.3f, %.3f, %.3f}\n", m_orthoNormal.x, m_orthoNormal.y, m_orthoNormal.z);
    text += QString::asprintf("PtOnPlane: {%.3f, %.3f, %.3f}\n", point.x, point.y, point.z);
    // The cast matches %d, since size() returns a wider unsigned type than the format expects.
    text += QString::asprintf("%d vertices:-\n", int(m_fracVertices.size()));
    for (const VectorRec &vertex : m_fracVertices)
        text += QString::asprintf("    (%8.3f, %8.3f, %8.3f)\n", vertex.x, vertex.y, vertex.z);
    return text;
}

bool TQLatticePlane::isParallelToLatticePlane(const std::shared_ptr<const TQLatticePlane> &plane) const
{
    if (!plane) {
        logNilPlane();
        return false;
    }
    return vectorsParallel(m_orthoNormal, plane->m_orthoNormal);
}

// A null plane yields 0.0, the same result as for parallel planes, so callers that must tell them
// apart have to check for null first, as the match test below does.
double TQLatticePlane::angleWithLatticePlane(const std::shared_ptr<const TQLatticePlane> &plane) const
{
    if (!plane) {
        logNilPlane();
        return 0.0;
    }
    return vectorAngleDegrees(m_orthoNormal, plane->m_orthoNormal);
}

bool TQLatticePlane::matchesLatticePlane_withinDistanceFactor_angle(const std::shared_ptr<const TQLatticePlane> &plane,
                                                                    double distanceFactor, double angle) const
{
    if (!plane) {
        logNilPlane();
        return false;
    }
    const double own = sliderFrac();
    const double other = plane->sliderFrac();
    // The gap between the two slider fractions must be smaller than their mean times the factor.
    // With 0.4, 0.5 and a factor of 0.25, 0.1125 exceeds 0.1 and the distance test passes. Both
    // comparisons are strict, so two fractions of zero never match.
    return (own + other) * 0.5 * distanceFactor > std::fabs(other - own) && angleWithLatticePlane(plane) < angle;
}

// Evaluates 1/d² as a quadratic form of the indices and inverts its root. The tensor is taken as
// symmetric: only its upper triangle is read and the mixed terms are doubled. With 1/16 on the
// diagonal and zeros elsewhere, (2 0 0) gives q = 0.25 and d = 2.
double TQLatticePlane::dSpacingWithReciprocalMetricTensor(const MatrixRec &g) const
{
    const VectorRec hkl = indices();
    const double h = hkl.h;
    const double k = hkl.k;
    const double l = hkl.l;
    const double q = h * h * g.m11 + k * k * g.m22 + l * l * g.m33 + 2.0 * h * k * g.m12 + 2.0 * h * l * g.m13 +
                     2.0 * k * l * g.m23;
    // Indices (0 0 0) give q = 0, and a NaN also fails this test; both are logged and return 0.0
    // instead of dividing.
    if (q > 0.0)
        return 1.0 / std::sqrt(q);
    TQLog::processLog(QString::asprintf("Error calculating d-spacing for plane (%f %f %f)", h, k, l));
    return 0.0;
}

QColor TQLatticePlane::color() const
{
    return colorFromColorRec(colorRec());
}

void TQLatticePlane::setColor(const QColor &color)
{
    setColorRec(colorRecFromColor(color));
}

// Saves the current colour before remapping it. Pair each call with restoreFromRedBlueStereo: a
// second call in between would save the remapped colour over the original.
void TQLatticePlane::optimizeForRedBlueStereo(bool greyscale)
{
    m_saveColorRec = colorRec();
    ColorRec color = m_saveColorRec;
    stereoColorFromColor(color, greyscale);
    setColorRec(color);
}

// Also discards any colour or opacity set since the last save.
void TQLatticePlane::restoreFromRedBlueStereo()
{
    setColorRec(m_saveColorRec);
}
