#include "model/TQLatticePlane.h"

#include "foundation/AttributedStringFromTaggedText.h"
#include "foundation/RecordCoding.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "foundation/VectorMath.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"
#include "render/settings/StereoColorRemap.h"

#include <cmath>
#include <limits>

namespace {

// An index as the integer the labels show: truncated, saturated at the int
// range (a document may hold any double), 0 for a value that is not a number.
int truncatedIndex(double index)
{
    if (std::isnan(index))
        return 0;
    if (index >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (index <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(index);
}

} // namespace

void TQLatticePlane::initWithLatticePlane(const TQLatticePlane &plane)
{
    m_indices = plane.m_indices;
    m_showMultiple = plane.m_showMultiple;
    m_visible = plane.m_visible;
    m_colorRec = plane.m_colorRec;
    m_fracNormal = plane.m_fracNormal;
    m_orthoNormal = plane.m_orthoNormal;
    m_fracVertices = plane.m_fracVertices;
    m_fracNormalMin = plane.m_fracNormalMin;
    m_fracNormalMax = plane.m_fracNormalMax;
    m_orthoNormalMin = plane.m_orthoNormalMin;
    m_orthoNormalMax = plane.m_orthoNormalMax;
    m_maxBodyDiagonal = plane.m_maxBodyDiagonal;
    m_orthoPointOnPlane = plane.m_orthoPointOnPlane;
    m_saveColorRec = ColorRec();
    m_useFourIndexNotation = false;
}

int TQLatticePlane::indexI() const
{
    return truncatedIndex(-(m_indices.h + m_indices.k));
}

double TQLatticePlane::nValue() const
{
    return m_indices.h * m_indices.h + m_indices.k * m_indices.k + m_indices.l * m_indices.l;
}

namespace {

const QString kColorKey = QStringLiteral("LatticePlaneColor");
const QString kIndicesKey = QStringLiteral("LatticePlaneIndices");
const QString kShowMultipleKey = QStringLiteral("ShowMultipleLatticePlanes");
const QString kPositionModeKey = QStringLiteral("LatticePlanePositionMode");
const QString kVertexKeyPrefix = QStringLiteral("fracIntercept");

void logNilPlane()
{
    TQLog::processLog(QStringLiteral("Error! nil reference for lattice plane"));
}

} // namespace

void TQLatticePlane::init()
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    m_indices = vectorRecFromDefaults(defaults, kIndicesKey);
    m_showMultiple = defaults.boolForKey(kShowMultipleKey);
    m_visible = true;
    const QByteArray colorData = defaults.dataForKey(kColorKey);
    if (!colorData.isEmpty()) {
        // Data that is no colour reads as opaque black, like a missing colour object.
        m_colorRec = TQCalibratedRGBColor::colorRecFromArchivedData(colorData).value_or(ColorRec(0, 0, 0, 1));
    }
    m_saveColorRec = m_colorRec;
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

void TQLatticePlane::encodeWithCoder(TQKeyedArchiver &coder) const
{
    encodeVectorRec(coder, QStringLiteral("indices"), m_indices);
    encodeVectorRec(coder, QStringLiteral("pointOnPlane"), m_orthoPointOnPlane);
    coder.encodeBool(m_visible, QStringLiteral("show"));
    coder.encodeBool(m_showMultiple, QStringLiteral("showMultiple"));
    encodeColorRec(coder, QStringLiteral("colorRec"), m_colorRec);
    encodeVectorRec(coder, QStringLiteral("fracNormal"), m_fracNormal);
    encodeVectorRec(coder, QStringLiteral("orthoNormal"), m_orthoNormal);
    coder.encodeInt32(qint32(m_fracVertices.size()), QStringLiteral("numIntercepts"));
    for (size_t index = 0; index < m_fracVertices.size(); ++index)
        encodeVectorRec(coder, kVertexKeyPrefix + QString::number(index + 1), m_fracVertices[index]);
    encodeVectorRec(coder, QStringLiteral("fracNormalMin"), m_fracNormalMin);
    encodeVectorRec(coder, QStringLiteral("fracNormalMax"), m_fracNormalMax);
    encodeVectorRec(coder, QStringLiteral("orthoNormalMin"), m_orthoNormalMin);
    encodeVectorRec(coder, QStringLiteral("orthoNormalMax"), m_orthoNormalMax);
}

void TQLatticePlane::initWithCoder(TQKeyedUnarchiver &coder)
{
    m_indices = decodeVectorRec(coder, QStringLiteral("indices"));
    m_orthoPointOnPlane = decodeVectorRec(coder, QStringLiteral("pointOnPlane"));
    m_showMultiple = coder.decodeBoolForKey(QStringLiteral("showMultiple"));
    m_visible = coder.decodeBoolForKey(QStringLiteral("show"));
    m_colorRec = decodeColorRec(coder, QStringLiteral("colorRec"));
    m_fracNormal = decodeVectorRec(coder, QStringLiteral("fracNormal"));
    m_orthoNormal = decodeVectorRec(coder, QStringLiteral("orthoNormal"));
    const qint32 count = coder.decodeInt32ForKey(QStringLiteral("numIntercepts"));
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
    QVariantMap defaults{{kShowMultipleKey, false}, {kPositionModeKey, 2}};
    setColorRecInDictionary(defaults, kColorKey, ColorRec(1, 0, 0, 1));
    setVectorRecInDictionary(defaults, kIndicesKey, VectorRec(1, 1, 1));
    return defaults;
}

QVariantMap TQLatticePlane::dictionary() const
{
    QVariantMap values{{kShowMultipleKey, m_showMultiple}};
    setColorRecInDictionary(values, kColorKey, m_colorRec);
    setVectorRecInDictionary(values, kIndicesKey, m_indices);
    return values;
}

QString TQLatticePlane::taggedLabel() const
{
    const int h = truncatedIndex(m_indices.h);
    const int k = truncatedIndex(m_indices.k);
    const int l = truncatedIndex(m_indices.l);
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
    setIndexH(h);
    setIndexK(k);
    setIndexL(l);
}

QString TQLatticePlane::description() const
{
    QString text = QString::asprintf("Lattice Plane\nIndices: (%.3f %.3f %.3f)| Visible: %d | Multiple: %d\n",
                                     m_indices.h, m_indices.k, m_indices.l, int(m_visible), int(m_showMultiple));
    text += QString::asprintf("colour = %.3f, %.3f, %.3f (opacity = %.3f)", m_colorRec.red, m_colorRec.green,
                              m_colorRec.blue, m_colorRec.alpha);
    text += QString::asprintf("fracNormal: [%.3f, %.3f, %.3f]\n", m_fracNormal.x, m_fracNormal.y, m_fracNormal.z);
    text += QString::asprintf("orthNormal: {%.3f, %.3f, %.3f}\n", m_orthoNormal.x, m_orthoNormal.y, m_orthoNormal.z);
    text += QString::asprintf("PtOnPlane: {%.3f, %.3f, %.3f}\n", m_orthoPointOnPlane.x, m_orthoPointOnPlane.y,
                              m_orthoPointOnPlane.z);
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
    return (own + other) * 0.5 * distanceFactor > std::fabs(other - own) && angleWithLatticePlane(plane) < angle;
}

double TQLatticePlane::dSpacingWithReciprocalMetricTensor(const MatrixRec &g) const
{
    const double h = m_indices.h;
    const double k = m_indices.k;
    const double l = m_indices.l;
    const double q = h * h * g.m11 + k * k * g.m22 + l * l * g.m33 + 2.0 * h * k * g.m12 + 2.0 * h * l * g.m13 +
                     2.0 * k * l * g.m23;
    if (q > 0.0)
        return 1.0 / std::sqrt(q);
    TQLog::processLog(QString::asprintf("Error calculating d-spacing for plane (%f %f %f)", h, k, l));
    return 0.0;
}

QColor TQLatticePlane::color() const
{
    return colorFromColorRec(m_colorRec);
}

void TQLatticePlane::setColor(const QColor &color)
{
    m_colorRec = colorRecFromColor(color);
}

void TQLatticePlane::optimizeForRedBlueStereo(bool greyscale)
{
    m_saveColorRec = m_colorRec;
    stereoColorFromColor(m_colorRec, greyscale);
}

void TQLatticePlane::restoreFromRedBlueStereo()
{
    m_colorRec = m_saveColorRec;
}
