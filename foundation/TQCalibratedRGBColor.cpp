/*
 * Carries a colour through a keyed archive: the static helpers wrap a ColorRec in an object and
 * archive it, or unarchive the object and hand its record back, while the coder methods move the
 * components one at a time.
 */
#include "foundation/TQCalibratedRGBColor.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

namespace {

// Both coder methods index this in step with ColorRec::components, so changing the order or a name
// would misread existing archives.
const QString kComponentKeys[4] = {QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue"),
                                   QStringLiteral("alpha")};

} // namespace

std::shared_ptr<TQCalibratedRGBColor> TQCalibratedRGBColor::createWithColorRec(ColorRec color)
{
    auto object = std::make_shared<TQCalibratedRGBColor>();
    object->initWithColorRec(color);
    return object;
}

QByteArray TQCalibratedRGBColor::archivedDataWithColorRec(ColorRec color)
{
    return TQKeyedArchiver::archivedDataWithRootObject(createWithColorRec(color));
}

std::optional<ColorRec> TQCalibratedRGBColor::colorRecFromArchivedData(const QByteArray &data)
{
    const auto object = TQKeyedUnarchiver::unarchivedObjectOfClass<TQCalibratedRGBColor>(
        data, {TQCodingClass::of<TQCalibratedRGBColor>()});
    // A null object becomes an empty optional, so callers never see the pointer.
    if (!object)
        return std::nullopt;
    return object->colorRec();
}

void TQCalibratedRGBColor::encodeWithCoder(TQKeyedArchiver &coder) const
{
    for (int i = 0; i < 4; ++i)
        coder.encodeDouble(m_color.components[i], kComponentKeys[i]);
}

void TQCalibratedRGBColor::initWithCoder(TQKeyedUnarchiver &coder)
{
    for (int i = 0; i < 4; ++i)
        m_color.components[i] = coder.decodeDoubleForKey(kComponentKeys[i]);
}
