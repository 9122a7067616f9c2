/*
 * Keeps a bonding rule: a pair of element symbols, a distance window, and the style, colours and
 * flags that go with them. init fills a rule from class-wide values read from the same user
 * settings as those of TQBond, and the factories either build on init or copy another rule. The
 * overlap and equality tests first require the same pair of symbols in either direction, and only
 * then look at distances. Clearing a value by key puts a default back; for a distance it also
 * schedules a delayed notice, which requires the rule to be held by a shared pointer.
 */
#include "model/TQBondSpecification.h"

#include "foundation/RecordConversions.h"
#include "model/TQBond.h"
#include "model/TQElementLookup.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQNotificationCenter.h"
#include "platform/TQUserDefaults.h"

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

namespace {

// Stands for an element not yet chosen. On either side of a rule it makes the whole rule a dummy.
const QString kDummySymbol = QStringLiteral("?");
constexpr double kNewRuleMaxDistance = 3.0;
constexpr double kEqualDistanceTolerance = 0.0001;
// Counted in UTF-8 bytes, not characters; see padSymbol_toLength.
constexpr qint64 kSymbolFieldWidth = 5;
// A cleared maximum spans the two element radii with some room to spare.
constexpr double kBondLengthAllowance = 1.15;
constexpr std::chrono::milliseconds kDistanceNoticeDelay{100};

// Colours are kept as QColor and not as records, so that a missing one can stay an invalid QColor.
// The matching values for bonds fall back to opaque black instead.
struct SpecificationDefaults {
    std::atomic<int32_t> style{0};
    TQAtomicProperty<QColor> color1;
    TQAtomicProperty<QColor> color2;
    std::atomic<bool> loaded{false};
};

SpecificationDefaults &specificationDefaults()
{
    static SpecificationDefaults defaults;
    return defaults;
}

// An archived colour object of the defaults; no colour when there is none.
QColor archivedSpecificationColorForKey(const TQUserDefaults &defaults, const QString &key)
{
    const std::optional<ColorRec> color = TQCalibratedRGBColor::colorRecFromArchivedData(defaults.dataForKey(key));
    return color ? colorFromColorRec(*color) : QColor();
}

// Symbols compare as text; a rule without a symbol there matches nothing.
bool sameSymbol(const QString &a, const QString &b)
{
    // The null tests are needed because QString compares a null string equal to an empty one, and
    // two unset symbols would otherwise match. Two symbols that are empty but not null do match.
    return !a.isNull() && !b.isNull() && a == b;
}

bool withinWindow(double distance, double low, double high)
{
    // Both ends belong to the window: 1.6 lies within 1.0 to 1.6. If low exceeds high, nothing
    // lies within.
    return distance >= low && distance <= high;
}

void encodeColorObject(TQKeyedArchiver &coder, const QColor &color, const QString &key)
{
    // An invalid colour is left out of the archive altogether, so it does not come back as black.
    if (color.isValid())
        coder.encodeObject(TQCalibratedRGBColor::createWithColorRec(colorRecFromColor(color)), key);
}

QColor decodeColorObject(TQKeyedUnarchiver &coder, const QString &key)
{
    const auto color = coder.decodeObjectOfClass<TQCalibratedRGBColor>(key);
    // Without an archived colour object the result is an invalid QColor, the counterpart of the
    // key left out by encodeColorObject.
    return color ? colorFromColorRec(color->colorRec()) : QColor();
}

void encodeSymbol(TQKeyedArchiver &coder, const QString &symbol, const QString &key)
{
    // Only a null symbol is left out; an empty one that is not null is still written.
    if (!symbol.isNull())
        coder.encodeString(symbol, key);
}

} // namespace

const QString TQBondSpecification::kBondSpecDistanceChangedNotification = QStringLiteral("BondSpecDistanceChanged");

// ---- Class-wide defaults ------------------------------------------------------

void TQBondSpecification::loadDefaults()
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    SpecificationDefaults &values = specificationDefaults();
    values.style.store(int32_t(defaults.integerForKey(TQBond::bondStyleKey)));
    values.color1.store(archivedSpecificationColorForKey(defaults, TQBond::bondColor1Key));
    values.color2.store(archivedSpecificationColorForKey(defaults, TQBond::bondColor2Key));
    // Set after the three values, so a true flag means that all of them are in place.
    values.loaded.store(true);
}

void TQBondSpecification::loadDefaultsOnce()
{
    // Start-up normally has loaded the values; the guard keeps concurrent
    // first uses from reading them twice at once.
    static std::once_flag once;
    std::call_once(once, [] {
        // Only the automatic first load is skipped. Calling loadDefaults directly reads the
        // settings again each time.
        if (!specificationDefaults().loaded.load())
            loadDefaults();
    });
}

// ---- Creation and copying -----------------------------------------------------

void TQBondSpecification::init()
{
    // Has to come before the values are read below: a rule made ahead of any load would otherwise
    // get style 0 and invalid colours.
    loadDefaultsOnce();
    const SpecificationDefaults &values = specificationDefaults();
    // Until its symbols are replaced, a new rule is a dummy on both sides with a window of 0 to
    // 3.0.
    setFromSymbol(kDummySymbol);
    setToSymbol(kDummySymbol);
    setMinDistance(0.0);
    setMaxDistance(kNewRuleMaxDistance);
    setStyle(values.style.load());
    setColor1(values.color1.load());
    setColor2(values.color2.load());
    setIsPrimaryBond(true);
    setShowLabel(false);
    setHasPreview(false);
    setMinBondsFrom(0);
    setMaxBondsFrom(0);
    setMinBondsTo(0);
    setMaxBondsTo(0);
}

void TQBondSpecification::initWithFromSymbol_toSymbol_minDistance_maxDistance(const QString &fromSymbol,
                                                                              const QString &toSymbol,
                                                                              double minDistance, double maxDistance)
{
    // Runs first because init sets these four values too; in the other order it would put back the
    // "?" symbols and the 0 to 3.0 window.
    init();
    setFromSymbol(fromSymbol);
    setToSymbol(toSymbol);
    setMinDistance(minDistance);
    setMaxDistance(maxDistance);
}

void TQBondSpecification::initWithBondSpecification(const TQBondSpecification *rule)
{
    // A null source resets the rule to its default-constructed state without running init. The
    // assignment does not disturb shared ownership, so a rule already held by a shared pointer can
    // still post notices.
    if (rule == nullptr) {
        *this = TQBondSpecification();
        return;
    }
    // Copied value by value, so a field added to the class needs a line here or copies will lack
    // it.
    setFromSymbol(rule->fromSymbol());
    setToSymbol(rule->toSymbol());
    setColor1(rule->color1());
    setColor2(rule->color2());
    setMinDistance(rule->minDistance());
    setMaxDistance(rule->maxDistance());
    setStyle(rule->style());
    setIsPrimaryBond(rule->isPrimaryBond());
    setShowLabel(rule->showLabel());
    setHasPreview(rule->hasPreview());
    setMinBondsFrom(rule->minBondsFrom());
    setMaxBondsFrom(rule->maxBondsFrom());
    setMinBondsTo(rule->minBondsTo());
    setMaxBondsTo(rule->maxBondsTo());
}

std::shared_ptr<TQBondSpecification> TQBondSpecification::create()
{
    // make_shared also sets up the link that weak_from_this needs, which clearing a distance later
    // relies on. A rule built on the stack has no such link.
    auto rule = std::make_shared<TQBondSpecification>();
    rule->init();
    return rule;
}

std::shared_ptr<TQBondSpecification> TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance(
    const QString &fromSymbol, const QString &toSymbol, double minDistance, double maxDistance)
{
    auto rule = std::make_shared<TQBondSpecification>();
    rule->initWithFromSymbol_toSymbol_minDistance_maxDistance(fromSymbol, toSymbol, minDistance, maxDistance);
    return rule;
}

std::shared_ptr<TQBondSpecification> TQBondSpecification::createWithBondSpecification(const TQBondSpecification *rule)
{
    auto copy = std::make_shared<TQBondSpecification>();
    copy->initWithBondSpecification(rule);
    return copy;
}

std::shared_ptr<TQBondSpecification> TQBondSpecification::copyWithZone() const
{
    return createWithBondSpecification(this);
}

// ---- Symbol tests -------------------------------------------------------------

bool TQBondSpecification::hasElementString(const QString &symbol) const
{
    return sameSymbol(fromSymbol(), symbol) || sameSymbol(toSymbol(), symbol);
}

bool TQBondSpecification::isDummy() const
{
    // One side is enough: a rule from "C" to "?" is a dummy.
    return hasElementString(kDummySymbol);
}

bool TQBondSpecification::selfBonded() const
{
    // False when the symbols are unset, but true for a freshly initialised rule, whose two sides
    // are both "?".
    return sameSymbol(fromSymbol(), toSymbol());
}

bool TQBondSpecification::hasElement_andElement(const QString &symbolA, const QString &symbolB) const
{
    // Each symbol is read once, so both directions are tested against the same pair.
    const QString from = fromSymbol();
    const QString to = toSymbol();
    // Both sides have to match within one direction. A C to O rule accepts O and C, but a C to C
    // rule rejects C and O, which a separate test of each symbol would let through.
    return (sameSymbol(from, symbolA) && sameSymbol(to, symbolB)) ||
           (sameSymbol(from, symbolB) && sameSymbol(to, symbolA));
}

bool TQBondSpecification::hasSameElementsAsBondSpecification(const TQBondSpecification *rule) const
{
    // A rule with an unset symbol does not match here, not even when compared with itself.
    return rule != nullptr && hasElement_andElement(rule->fromSymbol(), rule->toSymbol());
}

bool TQBondSpecification::overlapsBondSpecification(const TQBondSpecification *rule) const
{
    // This also turns away a null rule, which is dereferenced below.
    if (!hasSameElementsAsBondSpecification(rule))
        return false;
    const double ownMin = minDistance();
    const double ownMax = maxDistance();
    const double otherMin = rule->minDistance();
    const double otherMax = rule->maxDistance();
    // Testing the ends both ways catches one window lying inside the other: for 0.5 to 3.0 against
    // 1.0 to 1.6 the first two tests fail and the third succeeds. Windows that only touch, such as
    // 1.0 to 1.6 and 1.6 to 2.0, overlap as well.
    return withinWindow(ownMin, otherMin, otherMax) || withinWindow(ownMax, otherMin, otherMax) ||
           withinWindow(otherMin, ownMin, ownMax) || withinWindow(otherMax, ownMin, ownMax);
}

bool TQBondSpecification::isEqualToBondSpecification(const TQBondSpecification *rule) const
{
    if (!hasSameElementsAsBondSpecification(rule))
        return false;
    return std::fabs(minDistance() - rule->minDistance()) < kEqualDistanceTolerance &&
           std::fabs(maxDistance() - rule->maxDistance()) < kEqualDistanceTolerance;
}

// ---- Text and ordering ----------------------------------------------------------

QString TQBondSpecification::padSymbol_toLength(const QString &symbol, qint64 length)
{
    if (length < 1)
        return QString();
    // Whole characters only: a cut inside a multi-byte character would leave
    // bytes that are no text.
    QByteArray field;
    for (const QChar *c = symbol.constBegin(); c != symbol.constEnd();) {
        // A surrogate pair is converted as one unit, since half of it alone has no valid UTF-8
        // form.
        const qsizetype units = (c->isHighSurrogate() && c + 1 != symbol.constEnd()) ? 2 : 1;
        const QByteArray bytes = QStringView(c, units).toUtf8();
        // Stops at the first character that does not fit, without trying later and shorter ones,
        // so the field is always a true beginning of the symbol. With length 5, "abcdé" needs 6
        // bytes and becomes "abcd" and one space.
        if (field.size() + bytes.size() > length)
            break;
        field += bytes;
        c += units;
    }
    // The loop never lets the field grow past length, so the number of spaces cannot be negative.
    // "Cl" at length 5 gets three.
    field.append(QByteArray(length - field.size(), ' '));
    return QString::fromUtf8(field);
}

QString TQBondSpecification::symbolString() const
{
    // The fixed columns let the first symbol decide the order before the second is looked at.
    // Direction counts here, unlike in hasElement_andElement: C to O and O to C give different
    // strings.
    return padSymbol_toLength(fromSymbol(), kSymbolFieldWidth) + padSymbol_toLength(toSymbol(), kSymbolFieldWidth);
}

QString TQBondSpecification::sortString() const
{
    // The distance is right-aligned in eight places so that text order follows numeric order: "
    // 9.500" sorts before "  10.000" because a space precedes a digit. This holds for distances
    // from 0 up to 9999.999.
    return symbolString() + QString::asprintf("%8.3f", maxDistance());
}

int TQBondSpecification::compareBySymbols(const TQBondSpecification *rule) const
{
    // A rule orders after no rule, the same convention as in TQBond's comparisons.
    if (rule == nullptr)
        return 1;
    const int order = QString::compare(symbolString(), rule->symbolString(), Qt::CaseSensitive);
    // QString::compare promises only the sign of its result, so it is reduced to -1, 0 or 1.
    return (order > 0) - (order < 0);
}

QString TQBondSpecification::description() const
{
    // A null symbol would print as nothing; the placeholder sets it apart from an empty one.
    const auto printable = [](const QString &symbol) { return symbol.isNull() ? QStringLiteral("(null)") : symbol; };
    const ColorRec c1 = color1Rec();
    const ColorRec c2 = color2Rec();
    return QString::asprintf("Bond from %s to %s between %.3f - %.3f A (style: %d; colours: {%.3f %.3f %.3f %.3f}, "
                             "{%.3f %.3f %.3f %.3f}); primary: %d; showLabel: %d",
                             qUtf8Printable(printable(fromSymbol())), qUtf8Printable(printable(toSymbol())),
                             minDistance(), maxDistance(), style(), c1.red, c1.green, c1.blue, c1.alpha, c2.red,
                             c2.green, c2.blue, c2.alpha, int(isPrimaryBond()), int(showLabel()));
}

// ---- Colours as records -----------------------------------------------------------

ColorRec TQBondSpecification::color1Rec() const
{
    // A rule without a colour reads as opaque black here, while color1() still gives the invalid
    // QColor.
    return colorRecFromColor(color1());
}

ColorRec TQBondSpecification::color2Rec() const
{
    return colorRecFromColor(color2());
}

// ---- Clearing a value by key --------------------------------------------------------

void TQBondSpecification::setNilValueForKey(const QString &key)
{
    if (key == QLatin1String("minDistance")) {
        setMinDistance(0.0);
        // Only the two distance keys schedule a notice; clearing a symbol or a colour does not.
        scheduleBondDistanceChangedNotification();
    } else if (key == QLatin1String("maxDistance")) {
        // Without an element table every radius is 1.0.
        const double radii =
            TQElementLookup::radiusForElement(fromSymbol()) + TQElementLookup::radiusForElement(toSymbol());
        // The current minimum is a floor, so clearing the maximum cannot turn the window inside
        // out. With both radii at 1.0 the result is 1.15 * 2.0 = 2.3, but a minimum of 2.5 would
        // make it 2.5.
        setMaxDistance(std::max(minDistance(), kBondLengthAllowance * radii));
        scheduleBondDistanceChangedNotification();
    } else if (key == QLatin1String("fromSymbol")) {
        // Clearing a symbol makes the rule a dummy again and leaves its distances alone.
        setFromSymbol(kDummySymbol);
    } else if (key == QLatin1String("toSymbol")) {
        setToSymbol(kDummySymbol);
    } else if (key == QLatin1String("color1")) {
        // A rule read from an archive has not been through init, so the class-wide colours may not
        // be loaded yet.
        loadDefaultsOnce();
        setColor1(specificationDefaults().color1.load());
    } else if (key == QLatin1String("color2")) {
        loadDefaultsOnce();
        setColor2(specificationDefaults().color2.load());
    } else {
        // Reached by any other key, including those of real values such as style, which have no
        // cleared state here.
        throw TQInternalInconsistency(
            QStringLiteral("TQBondSpecification: no value of key \"%1\" can be cleared").arg(key));
    }
}

void TQBondSpecification::scheduleBondDistanceChangedNotification()
{
    // The timer holds the rule until it fires, on the calling thread's event
    // loop; each clearing has a timer of its own.
    std::shared_ptr<TQBondSpecification> self = weak_from_this().lock();
    // The link is empty for a rule that no shared pointer owns. The caller has already stored the
    // new distance by the time this throws.
    if (!self)
        throw TQInternalInconsistency(QStringLiteral("TQBondSpecification: a rule must be shared to post notices"));
    // Returns at once, and the notice follows about 100 ms later, so observers see the rule as it
    // stands then. The calling thread must run an event loop, or the timer never fires.
    QTimer::singleShot(kDistanceNoticeDelay, [self] { self->postBondDistanceChangedNotificationWithTimer(); });
}

void TQBondSpecification::postBondDistanceChangedNotificationWithTimer()
{
    // The rule itself goes along as the sender, since the notice carries no distances of its own.
    TQNotificationCenter::defaultCenter().postNotification(kBondSpecDistanceChangedNotification, this);
}

// ---- Archive ----------------------------------------------------------------------------

TQCodingClassList TQBondSpecification::codingClasses()
{
    // The colour class is listed because colours are archived as objects, unlike the plain
    // numbers, flags and strings.
    return {TQCodingClass::of<TQBondSpecification>(), TQCodingClass::of<TQCalibratedRGBColor>()};
}

void TQBondSpecification::encodeWithCoder(TQKeyedArchiver &coder) const
{
    // Symbols and colours may leave their keys out, while the numbers and flags are written every
    // time. The preview flag and the four bond counts are not archived.
    encodeSymbol(coder, fromSymbol(), QStringLiteral("fromSymbol"));
    encodeSymbol(coder, toSymbol(), QStringLiteral("toSymbol"));
    coder.encodeDouble(minDistance(), QStringLiteral("minDistance"));
    coder.encodeDouble(maxDistance(), QStringLiteral("maxDistance"));
    coder.encodeInt32(style(), QStringLiteral("style"));
    encodeColorObject(coder, color1(), QStringLiteral("color1"));
    encodeColorObject(coder, color2(), QStringLiteral("color2"));
    coder.encodeBool(isPrimaryBond(), QStringLiteral("isPrimaryBond"));
    coder.encodeBool(showLabel(), QStringLiteral("showLabel"));
}

void TQBondSpecification::initWithCoder(TQKeyedUnarchiver &coder)
{
    // Sets just the values that encodeWithCoder writes, under the same keys. The preview flag and
    // the bond counts keep what the object held before, as init is not called here.
    setFromSymbol(coder.decodeStringForKey(QStringLiteral("fromSymbol")));
    setToSymbol(coder.decodeStringForKey(QStringLiteral("toSymbol")));
    setMinDistance(coder.decodeDoubleForKey(QStringLiteral("minDistance")));
    setMaxDistance(coder.decodeDoubleForKey(QStringLiteral("maxDistance")));
    setStyle(coder.decodeInt32ForKey(QStringLiteral("style")));
    setColor1(decodeColorObject(coder, QStringLiteral("color1")));
    setColor2(decodeColorObject(coder, QStringLiteral("color2")));
    setIsPrimaryBond(coder.decodeBoolForKey(QStringLiteral("isPrimaryBond")));
    setShowLabel(coder.decodeBoolForKey(QStringLiteral("showLabel")));
}
