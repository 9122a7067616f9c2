/*
 * Builds, copies and archives a point that also carries a colour and a normal. Copying, decoding
 * and encoding deal with the coordinates first, then with the two extra records. create() runs
 * init() because the constructor alone leaves the normal at zero.
 */
#include "model/TQColorPoint.h"

#include "foundation/RecordCoding.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

std::shared_ptr<TQColorPoint> TQColorPoint::create()
{
    auto point = std::make_shared<TQColorPoint>();
    point->init();
    return point;
}

void TQColorPoint::init()
{
    TQPoint::init();
    setColorRec(ColorRec(0.0, 0.0, 0.0, 1.0));
    setNormal(VectorRec(0.0, 0.0, 1.0));
}

void TQColorPoint::initWithColorPoint(const std::shared_ptr<const TQColorPoint> &other)
{
    initWithPoint(other);
    setColorRec(other ? other->colorRec() : ColorRec());
    setNormal(other ? other->normal() : VectorRec());
}

std::shared_ptr<TQPoint> TQColorPoint::copyWithZone() const
{
    // init() is skipped, since coordinates, colour and normal are all set below; the caller gets a
    // TQColorPoint behind the base pointer.
    auto copy = std::make_shared<TQColorPoint>();
    copy->initWithX_y_z(x(), y(), z());
    copy->setColorRec(colorRec());
    copy->setNormal(normal());
    return copy;
}

void TQColorPoint::encodeWithCoder(TQKeyedArchiver &coder) const
{
    TQPoint::encodeWithCoder(coder);
    encodeColorRec(coder, QStringLiteral("colorRec"), colorRec());
    encodeVectorRec(coder, QStringLiteral("normal"), normal());
}

void TQColorPoint::initWithCoder(TQKeyedUnarchiver &coder)
{
    TQPoint::initWithCoder(coder);
    setColorRec(decodeColorRec(coder, QStringLiteral("colorRec")));
    setNormal(decodeVectorRec(coder, QStringLiteral("normal")));
}
