/*
 * Fills, compares and archives single table entries. The factories and the copy start from a
 * default-constructed object and run an initialiser, which writes through the setters. The colour
 * is held only as a ColorRec: color() and setColor() convert to and from QColor, while copying and
 * archiving pass the record on without that detour. Atomic numbers are not stored but looked up
 * from the symbol whenever they are asked for.
 */
#include "model/TQElement.h"

#include "foundation/Comparisons.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "model/Compare.h"
#include "model/TQElementsController.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

void TQElement::init()
{
    initWithSymbol_color_radius(QStringLiteral("??"), QColor(Qt::gray), 1.0);
}

void TQElement::initWithSymbol_color_radius(const QString &symbol, const QColor &color, double radius)
{
    setSymbol(symbol);
    setColor(color);
    setRadius(radius);
}

// Takes the record instead of color(), because QColor holds its components with less precision
// than a double and the copy would no longer match digit for digit.
void TQElement::initWithElement(const TQElement &element)
{
    setSymbol(element.symbol());
    setColorRec(element.colorRec());
    setRadius(element.radius());
}

QColor TQElement::color() const
{
    return colorFromColorRec(colorRec());
}

void TQElement::setColor(const QColor &color)
{
    setColorRec(colorRecFromColor(color));
}

std::shared_ptr<TQElement> TQElement::create()
{
    auto element = std::make_shared<TQElement>();
    element->init();
    return element;
}

std::shared_ptr<TQElement> TQElement::createWithSymbol_color_radius(const QString &symbol, const QColor &color,
                                                                   double radius)
{
    auto element = std::make_shared<TQElement>();
    element->initWithSymbol_color_radius(symbol, color, radius);
    return element;
}

std::shared_ptr<TQElement> TQElement::copyWithZone() const
{
    auto element = std::make_shared<TQElement>();
    element->initWithElement(*this);
    return element;
}

void TQElement::setNilValueForKey(const QString &key)
{
    // The keys for symbol and colour end in the exception too, not only unknown ones.
    if (key == QLatin1String("radius")) {
        setRadius(0.0);
        return;
    }
    throw TQInternalInconsistency(QStringLiteral("TQElement cannot set an empty value for the key %1").arg(key));
}

QString TQElement::description() const
{
    // Loaded once, so the three components printed belong to the same colour.
    const ColorRec rgb = colorRec();
    return symbol() + QString::asprintf("  %5.2f A", radius())
        + QString::asprintf("  {%5.3f, %5.3f, %5.3f}", rgb.red, rgb.green, rgb.blue);
}

qint64 TQElement::atomicNumber() const
{
    return TQElementsController::atomicNumberForSymbol(symbol());
}

int TQElement::compareByAtomicNumber(const TQElement *other) const
{
    // A null other counts as 0, the number an unknown symbol also gets.
    return compareValues(atomicNumber(), other != nullptr ? other->atomicNumber() : qint64(0));
}

int TQElement::compareByColor(const TQElement *other) const
{
    // The other colour asks, so that sorting puts the highest hue first.
    if (other == nullptr)
        return 1;
    // Needs a name because the comparison takes its second colour by address, and color() returns
    // a temporary.
    const QColor mine = color();
    return Compare::compareByHSB(other->color(), &mine);
}

TQCodingClassList TQElement::codingClasses()
{
    // The colour class must be listed because encodeWithCoder nests such an object inside the
    // element.
    return {TQCodingClass::of<TQElement>(), TQCodingClass::of<TQCalibratedRGBColor>()};
}

void TQElement::encodeWithCoder(TQKeyedArchiver &coder) const
{
    // The three keys must stay the same as in initWithCoder, or tables already archived lose their
    // values on reading.
    coder.encodeString(symbol(), QStringLiteral("symbol"));
    coder.encodeObject(TQCalibratedRGBColor::createWithColorRec(colorRec()), QStringLiteral("color"));
    coder.encodeDouble(radius(), QStringLiteral("radius"));
}

void TQElement::initWithCoder(TQKeyedUnarchiver &coder)
{
    setSymbol(coder.decodeStringForKey(QStringLiteral("symbol")));
    const std::shared_ptr<TQCalibratedRGBColor> decoded =
        coder.decodeObjectOfClass<TQCalibratedRGBColor>(QStringLiteral("color"));
    // Without a decoded colour object the entry gets a default record instead of a null
    // dereference.
    setColorRec(decoded ? decoded->colorRec() : ColorRec());
    setRadius(coder.decodeDoubleForKey(QStringLiteral("radius")));
}
