#pragma once

#include "foundation/TQAtomicProperty.h"
#include "platform/TQCodingObject.h"

#include <QString>

#include <atomic>
#include <memory>

// One element on a site or atom: its symbol as the element table spells it
// and the fraction of the position it fills.
class TQSiteOccupant : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQSiteOccupant)

    // Root initialiser: no symbol, occupancy 0.
    TQSiteOccupant() = default;

    void init();
    void initWithSymbol_occupancy(const QString &symbol, double occupancy);
    void initWithSiteOccupant(const TQSiteOccupant &occupant);

    static std::shared_ptr<TQSiteOccupant> create();
    static std::shared_ptr<TQSiteOccupant> createWithSymbol_occupancy(const QString &symbol, double occupancy);
    std::shared_ptr<TQSiteOccupant> copyWithZone() const;

    QString symbol() const { return m_symbol.load(); }
    void setSymbol(const QString &symbol) { m_symbol.store(symbol); }
    double occupancy() const { return m_occupancy.load(); }
    void setOccupancy(double occupancy) { m_occupancy.store(occupancy); }

    // Same symbol and exactly the same occupancy.
    bool isEqualToOccupant(const TQSiteOccupant *other) const;
    int compareByOccupancyAscending(const TQSiteOccupant *other) const;
    int compareByOccupancyDescending(const TQSiteOccupant *other) const;
    QString description() const;

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    TQAtomicProperty<QString> m_symbol;
    TQAtomicProperty<double> m_occupancy;
};
