#pragma once

#include "foundation/TQAtomicProperty.h"
#include "foundation/TQPoint.h"
#include "foundation/ValueRecords.h"

#include <memory>

// A point with a colour and a normal. Archived as the point's "x", "y", "z",
// then "colorRec" and "normal" in the record coding.
class TQColorPoint : public TQPoint
{
public:
    TQ_CODING_CLASS(TQColorPoint)

    // Root initialiser: the point, its colour and its normal all zero.
    TQColorPoint() = default;

    static std::shared_ptr<TQColorPoint> create();

    // The origin, opaque black, normal (0, 0, 1).
    void init();
    // The other's point, colour and normal; a null point gives the origin with
    // zero colour and zero normal.
    void initWithColorPoint(const std::shared_ptr<const TQColorPoint> &other);
    std::shared_ptr<TQPoint> copyWithZone() const override;

    ColorRec colorRec() const { return m_colorRec.load(); }
    void setColorRec(ColorRec color) { m_colorRec.store(color); }
    VectorRec normal() const { return m_normal.load(); }
    void setNormal(VectorRec normal) { m_normal.store(normal); }

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    TQAtomicProperty<ColorRec> m_colorRec;
    TQAtomicProperty<VectorRec> m_normal;
};
