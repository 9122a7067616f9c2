/*
 * Boxes three doubles as a shared object and converts them to and from vectors, text and keyed
 * archives. The factories and initialisers all end in initWithX_y_z(), which stores through the
 * atomic setters. Each coordinate is atomic by itself; the three are not read or written as one
 * step.
 */
#include "foundation/TQPoint.h"

#include "foundation/Comparisons.h"
#include "foundation/NumberHelpers.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

std::shared_ptr<TQPoint> TQPoint::createWithX_y_z(double x, double y, double z)
{
    auto point = std::make_shared<TQPoint>();
    point->initWithX_y_z(x, y, z);
    return point;
}

std::shared_ptr<TQPoint> TQPoint::createWithVectorRec(VectorRec vector)
{
    auto point = std::make_shared<TQPoint>();
    point->initWithVectorRec(vector);
    return point;
}

void TQPoint::init()
{
    initWithX_y_z(0.0, 0.0, 0.0);
}

void TQPoint::initWithX_y_z(double x, double y, double z)
{
    setX(x);
    setY(y);
    setZ(z);
}

void TQPoint::initWithPoint(const std::shared_ptr<const TQPoint> &other)
{
    if (other)
        initWithX_y_z(other->x(), other->y(), other->z());
    else
        init();
}

void TQPoint::initWithVectorRec(VectorRec vector)
{
    initWithX_y_z(vector.x, vector.y, vector.z);
}

VectorRec TQPoint::vectorRec() const
{
    return VectorRec(x(), y(), z());
}

int TQPoint::compareByX(const std::shared_ptr<const TQPoint> &other) const
{
    // The null test has to come first, since the comparison reads the other point; a null point
    // therefore orders before a real one.
    return other ? compareValues(x(), other->x()) : 1;
}

int TQPoint::compareByY(const std::shared_ptr<const TQPoint> &other) const
{
    return other ? compareValues(y(), other->y()) : 1;
}

int TQPoint::compareByZ(const std::shared_ptr<const TQPoint> &other) const
{
    return other ? compareValues(z(), other->z()) : 1;
}

void TQPoint::moveIntoCell()
{
    // This is meant for fractional coordinates, as each one is wrapped on its own without regard
    // to a cell's size or shape.
    initWithX_y_z(wrapFraction(x()), wrapFraction(y()), wrapFraction(z()));
}

QString TQPoint::description() const
{
    // Each number is padded to at least 10 characters with 4 decimals, so 1.5 prints as four
    // spaces and 1.5000.
    return QString::asprintf("Point at {%10.4f, %10.4f, %10.4f}", x(), y(), z());
}

std::shared_ptr<TQPoint> TQPoint::copyWithZone() const
{
    // This builds a plain TQPoint; a subclass has to override the method to be copied as its own
    // class.
    auto copy = std::make_shared<TQPoint>();
    copy->initWithX_y_z(x(), y(), z());
    return copy;
}

void TQPoint::encodeWithCoder(TQKeyedArchiver &coder) const
{
    // These keys are the archive format and must match those in initWithCoder(); renaming one
    // would cut the link to existing archives.
    coder.encodeDouble(x(), QStringLiteral("x"));
    coder.encodeDouble(y(), QStringLiteral("y"));
    coder.encodeDouble(z(), QStringLiteral("z"));
}

void TQPoint::initWithCoder(TQKeyedUnarchiver &coder)
{
    // C++ leaves the order of these three calls open, which does not matter because each value is
    // fetched by its key and not by position.
    initWithX_y_z(coder.decodeDoubleForKey(QStringLiteral("x")), coder.decodeDoubleForKey(QStringLiteral("y")),
                  coder.decodeDoubleForKey(QStringLiteral("z")));
}
