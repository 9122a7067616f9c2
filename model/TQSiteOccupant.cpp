/*
 * Fills, copies, compares and archives an element symbol with its occupancy. The factories and the
 * copy make an empty object first and then run an initialiser on it. Symbol and occupancy are
 * stored as given, with no check of range or spelling, so callers such as the text reader do that
 * beforehand.
 */
#include "model/TQSiteOccupant.h"

#include "foundation/Comparisons.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

void TQSiteOccupant::init()
{
    initWithSymbol_occupancy(QStringLiteral("C"), 1.0);
}

void TQSiteOccupant::initWithSymbol_occupancy(const QString &symbol, double occupancy)
{
    setSymbol(symbol);
    setOccupancy(occupancy);
}

void TQSiteOccupant::initWithSiteOccupant(const TQSiteOccupant &occupant)
{
    initWithSymbol_occupancy(occupant.symbol(), occupant.occupancy());
}

std::shared_ptr<TQSiteOccupant> TQSiteOccupant::create()
{
    auto occupant = std::make_shared<TQSiteOccupant>();
    occupant->init();
    return occupant;
}

std::shared_ptr<TQSiteOccupant> TQSiteOccupant::createWithSymbol_occupancy(const QString &symbol, double occupancy)
{
    auto occupant = std::make_shared<TQSiteOccupant>();
    occupant->initWithSymbol_occupancy(symbol, occupancy);
    return occupant;
}

std::shared_ptr<TQSiteOccupant> TQSiteOccupant::copyWithZone() const
{
    auto occupant = std::make_shared<TQSiteOccupant>();
    occupant->initWithSiteOccupant(*this);
    return occupant;
}

bool TQSiteOccupant::isEqualToOccupant(const TQSiteOccupant *other) const
{
    // There is no tolerance here: 0.7 and the widened 0.7f differ, although
    // compareOccupantsByOccupancy calls them equal.
    return other != nullptr && symbol() == other->symbol() && occupancy() == other->occupancy();
}

int TQSiteOccupant::compareByOccupancyAscending(const TQSiteOccupant *other) const
{
    // A missing occupant is compared as if its occupancy were 0.
    return compareValues(occupancy(), other != nullptr ? other->occupancy() : 0.0);
}

int TQSiteOccupant::compareByOccupancyDescending(const TQSiteOccupant *other) const
{
    // Negating the ascending result keeps both orders consistent, including the handling of a
    // missing occupant.
    return -compareByOccupancyAscending(other);
}

QString TQSiteOccupant::description() const
{
    // Two decimals only, so 0.333333 shows as 0.33; the text can't restore the exact value.
    return QString::asprintf("%s %.2f", qUtf8Printable(symbol()), occupancy());
}

void TQSiteOccupant::encodeWithCoder(TQKeyedArchiver &coder) const
{
    // The keys must stay the same as those in initWithCoder, or the values are not found again.
    coder.encodeString(symbol(), QStringLiteral("symbol"));
    coder.encodeDouble(occupancy(), QStringLiteral("occupancy"));
}

void TQSiteOccupant::initWithCoder(TQKeyedUnarchiver &coder)
{
    setSymbol(coder.decodeStringForKey(QStringLiteral("symbol")));
    setOccupancy(coder.decodeDoubleForKey(QStringLiteral("occupancy")));
}
