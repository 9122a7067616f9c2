/*
 * Keeps an arrow attached to an atom: its settings, the position of its tip, hit testing, a
 * temporary stereo colour and its archive form. The tip is stored rather than worked out on
 * demand, so depth sorting, the centroid and picking see the result of the last coordinate update.
 * That update has to run again after the host, the direction, the length or the orientation
 * changes, and after the host's own oriented coordinates are current. The host is held weakly, so
 * methods that use it lock it first and handle its absence.
 */
#include "model/TQAtomVector.h"

#include "foundation/Comparisons.h"
#include "foundation/Geometry2D.h"
#include "foundation/MatrixMath.h"
#include "foundation/RecordCoding.h"
#include "foundation/RecordConversions.h"
#include "foundation/VectorMath.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "foundation/StereoColorRemap.h"

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>

void TQAtomVector::init()
{
    setFracCoordinates(VectorRec());
    setOrthoCoordinates(VectorRec());
    setSelected(false);
    setStyle(1);
    setHostAtom(nullptr);
    setLength(2.0);
    setShaftRadius(0.1);
    setDirection(VectorRec(1.0, 1.0, 1.0));
    setColor(ColorRec(1.0, 0.0, 0.0, 1.0));
}

// A null source clears the arrow to zero values and style 0, unlike init(), which gives a drawable
// red arrow. The saved stereo colour is left alone in both cases.
void TQAtomVector::initWithAtomVector(const TQAtomVector *vector)
{
    if (vector == nullptr) {
        setHostAtom(nullptr);
        setColor(ColorRec());
        setDirection(VectorRec());
        setLength(0.0);
        setSelected(false);
        setStyle(0);
        setFracCoordinates(VectorRec());
        setOrthoCoordinates(VectorRec());
        setShaftRadius(0.0);
        return;
    }
    // The weak reference is passed on as it is, so the copy points to the same host atom and does
    // not keep it alive.
    m_hostAtom.store(vector->m_hostAtom.load());
    setColor(vector->color());
    setDirection(vector->direction());
    setLength(vector->length());
    setSelected(vector->selected());
    setStyle(vector->style());
    setFracCoordinates(vector->fracCoordinates());
    setOrthoCoordinates(vector->orthoCoordinates());
    setShaftRadius(vector->shaftRadius());
}

std::shared_ptr<TQAtomVector> TQAtomVector::create()
{
    auto vector = std::make_shared<TQAtomVector>();
    vector->init();
    return vector;
}

std::shared_ptr<TQAtomVector> TQAtomVector::createWithAtomVector(const TQAtomVector *vector)
{
    auto copy = std::make_shared<TQAtomVector>();
    copy->initWithAtomVector(vector);
    return copy;
}

std::shared_ptr<TQAtomVector> TQAtomVector::copyWithZone() const
{
    return createWithAtomVector(this);
}

// The direction is normalised after rotation, so only the length sets the arrow's size. With
// identity matrices, a host at (1, 0, 0), direction [0 0 2] and length 2, the tip is (1, 0, 2).
void TQAtomVector::updateCoordinatesWithOrientationMatrix_inverseOrientationMatrix(const MatrixRec &orientation,
                                                                                   const MatrixRec &inverseOrientation)
{
    const std::shared_ptr<TQAtom> host = hostAtom();
    const VectorRec origin = host ? host->orthoCoordinates() : VectorRec();
    const VectorRec arrow = vectorScale(vectorNormalize(matrixTimesVector(orientation, direction())), length());
    const VectorRec tip = vectorAdd(origin, arrow);
    setOrthoCoordinates(tip);
    setFracCoordinates(matrixTimesVector(inverseOrientation, tip));
}

bool TQAtomVector::isVisible() const
{
    const std::shared_ptr<TQAtom> host = hostAtom();
    return host && host->visible();
}

double TQAtomVector::uIndex() const
{
    return direction().u;
}

double TQAtomVector::vIndex() const
{
    return direction().v;
}

double TQAtomVector::wIndex() const
{
    return direction().w;
}

// The index must be 0, 1 or 2 for u, v or w. The property is read and written whole, so the record
// is loaded, changed in one place and stored back.
void TQAtomVector::setDirectionComponent(int index, double value)
{
    VectorRec d = direction();
    d.uvw[index] = value;
    setDirection(d);
}

void TQAtomVector::setUIndex(double u)
{
    setDirectionComponent(0, u);
}

void TQAtomVector::setVIndex(double v)
{
    setDirectionComponent(1, v);
}

void TQAtomVector::setWIndex(double w)
{
    setDirectionComponent(2, w);
}

QColor TQAtomVector::colorObject() const
{
    return colorFromColorRec(color());
}

void TQAtomVector::setColorObject(const QColor &color)
{
    setColor(colorRecFromColor(color));
}

// Gives, for a host labelled Fe1 and the values set by init(), "Atom Vector from Fe1 parallel to
// [1.00 1.00 1.00] with length: 2.0 Å".
QString TQAtomVector::description() const
{
    const std::shared_ptr<TQAtom> host = hostAtom();
    const VectorRec d = direction();
    return QStringLiteral("Atom Vector from %1").arg(host ? host->labelForAtomOrSite() : QStringLiteral("(null)"))
        + QString::asprintf(" parallel to [%.2f %.2f %.2f] with length: %.1f ", d.u, d.v, d.w, length())
        + QStringLiteral("\u00c5");
}

// ---- Selection ------------------------------------------------------------------

double TQAtomVector::zOrthoCoordinate() const
{
    return orthoCoordinates().z;
}

VectorRec TQAtomVector::centroid() const
{
    return orthoCoordinates();
}

int TQAtomVector::compareByZDescending(const TQSelection *other) const
{
    // The ascending result is negated so that the larger z sorts first. A null selection counts as
    // z = 0.
    return -compareValues(zOrthoCoordinate(), other != nullptr ? other->zOrthoCoordinate() : 0.0);
}

// Works in the view plane, ignoring z, in three steps: a box test, the shaft, then the head. With
// the host at (0, 0), plot radius 1, tip (5, 0) and shaft radius 0.1, the visible shaft runs from
// (1, 0) to (5, 0). The point (3, 0.05) hits the shaft; (4.8, 0.25) is too far from the shaft but
// lies about 0.27 from the head centre (4.7, 0), within the reach of 0.3.
bool TQAtomVector::containsPoint(double x, double y) const
{
    const std::shared_ptr<TQAtom> host = hostAtom();
    if (!host || !host->visible())
        return false;

    const double shaft = shaftRadius();
    const double reach = 3.0 * shaft;
    const QPointF point(x, y);
    const VectorRec tipCoordinates = orthoCoordinates();
    const VectorRec hostCoordinates = host->orthoCoordinates();
    const QPointF tip(tipCoordinates.x, tipCoordinates.y);
    const QPointF centre(hostCoordinates.x, hostCoordinates.y);

    // The arrow's direction in the view plane, and where it leaves the host.
    const QPointF along = subtract2D(tip, centre);
    const QPointF unit = scale2D(along, 1.0 / length2D(along));
    const QPointF start = add2D(centre, scale2D(unit, host->plotRadius()));

    // The corners are sorted because the arrow may point any way and the test below needs left <
    // right and top < bottom. The margin of one reach makes room for the head, which is wider than
    // the shaft.
    QRectF box(QPointF(std::min(start.x(), tip.x()), std::min(start.y(), tip.y())),
               QPointF(std::max(start.x(), tip.x()), std::max(start.y(), tip.y())));
    box.adjust(-reach, -reach, reach, reach);
    // Minimum edges inside, maximum edges outside.
    if (!(x >= box.left() && x < box.right() && y >= box.top() && y < box.bottom()))
        return false;

    const double shaftLength = distance2D(start, tip);
    const double toStart = distance2D(point, start);
    const double toTip = distance2D(point, tip);
    // Requiring both distances to be shorter than the shaft rules out points beyond its ends. It
    // also keeps the divisor below above zero: at the tip itself toStart equals shaftLength, so
    // the branch is not entered.
    if (toStart < shaftLength && toTip < shaftLength) {
        // Distance from the shaft's line, from the triangle point-start-tip.
        // Held within [-1, 1] so that rounding on the shaft's own line cannot
        // make the angle undefined.
        const double cosine = std::clamp(
            (toTip * toTip + shaftLength * shaftLength - toStart * toStart) / (2.0 * toTip * shaftLength), -1.0, 1.0);
        // The cosine rule gave the angle at the tip; toTip times its sine is the perpendicular
        // distance to the shaft's line.
        if (shaft > toTip * std::sin(std::acos(cosine)))
            return true;
    }
    const QPointF headCentre = subtract2D(tip, scale2D(unit, reach));
    return distance2D(point, headCentre) < reach;
}

// ---- Red/blue stereo ----------------------------------------------------------------

void TQAtomVector::optimizeForRedBlueStereo(bool greyscale)
{
    // The colour is saved before it is replaced, so each call needs a matching
    // restoreFromRedBlueStereo() before the next one; a second call in a row would save the
    // remapped colour. Copies and archives made in between take the remapped colour too.
    m_saveColorRec = color();
    ColorRec remapped = m_saveColorRec;
    stereoColorFromColor(remapped.components, greyscale);
    setColor(remapped);
}

void TQAtomVector::restoreFromRedBlueStereo()
{
    setColor(m_saveColorRec);
}

// ---- Archive ----------------------------------------------------------------------

TQCodingClassList TQAtomVector::codingClasses()
{
    TQCodingClassList classes = TQAtom::codingClasses();
    classes.push_back(TQCodingClass::of<TQAtomVector>());
    return classes;
}

// The keys and value types must match those read in initWithCoder().
void TQAtomVector::encodeWithCoder(TQKeyedArchiver &coder) const
{
    coder.encodeConditionalObject(m_hostAtom.load(), QStringLiteral("hostAtom"));
    encodeColorRec(coder, QStringLiteral("color"), color());
    encodeVectorRec(coder, QStringLiteral("direction"), direction());
    coder.encodeDouble(length(), QStringLiteral("length"));
    coder.encodeBool(selected(), QStringLiteral("selected"));
    coder.encodeInt32(style(), QStringLiteral("style"));
    encodeVectorRec(coder, QStringLiteral("fracCoordinates"), fracCoordinates());
    encodeVectorRec(coder, QStringLiteral("orthoCoordinates"), orthoCoordinates());
    coder.encodeDouble(shaftRadius(), QStringLiteral("shaftRadius"));
}

void TQAtomVector::initWithCoder(TQKeyedUnarchiver &coder)
{
    // Only a weak reference is kept, so something else must own the decoded atom, or hostAtom()
    // becomes null.
    setHostAtom(coder.decodeObjectOfClass<TQAtom>(QStringLiteral("hostAtom")));
    setColor(decodeColorRec(coder, QStringLiteral("color")));
    setDirection(decodeVectorRec(coder, QStringLiteral("direction")));
    setLength(coder.decodeDoubleForKey(QStringLiteral("length")));
    setSelected(coder.decodeBoolForKey(QStringLiteral("selected")));
    setStyle(coder.decodeInt32ForKey(QStringLiteral("style")));
    setFracCoordinates(decodeVectorRec(coder, QStringLiteral("fracCoordinates")));
    setOrthoCoordinates(decodeVectorRec(coder, QStringLiteral("orthoCoordinates")));
    setShaftRadius(coder.decodeDoubleForKey(QStringLiteral("shaftRadius")));
}
