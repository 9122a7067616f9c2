#pragma once

#include "foundation/TQValueTransformer.h"

// The float value times m, in single precision; reversing divides by m
// (multiplies by 1/m) and answers a double holding the single-precision result.
class TQMultiplierTransformer : public TQValueTransformer
{
public:
    void initWithMultiplier(double multiplier) { m_multiplier = multiplier; }
    double multiplier() const { return m_multiplier; }

    ValueClass transformedValueClass() const override { return ValueClass::Number; }
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override;
    // Reversing needs a multiplier other than 0; with 0 it raises.
    QVariant reverseTransformedValue(const QVariant &value) const override;

private:
    double m_multiplier = 0.0;
};

class TQFractionToPercent final : public TQMultiplierTransformer
{
public:
    void init() { initWithMultiplier(100.0); }
};

class TQBytesToMegabytes final : public TQMultiplierTransformer
{
public:
    void init() { initWithMultiplier(1000000.0); }
};

class TQBytesToKilobytes final : public TQMultiplierTransformer
{
public:
    void init() { initWithMultiplier(1000.0); }
};

class TQMegabytesToBytes final : public TQMultiplierTransformer
{
public:
    void init() { initWithMultiplier(0.000001); }
};

class TQKilobytesToBytes final : public TQMultiplierTransformer
{
public:
    void init() { initWithMultiplier(0.001); }
};
