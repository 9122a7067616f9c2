/*
 * Compares a bound number with a threshold N that the transformer holds. The base class keeps N
 * and does the comparison, and the final subclasses only fix N through init(). Construction alone
 * leaves N at 0, so init() or initWithNValue() must run before another threshold applies.
 */
#pragma once

#include "foundation/TQValueTransformer.h"

// Whether the value's float value, truncated toward zero, is below N (so
// -0.7 is not below 0).
class TQLessThanN : public TQValueTransformer
{
public:
    void initWithNValue(qint64 nValue) { m_nValue = nValue; }
    qint64 nValue() const { return m_nValue; }

    // The result itself is a bool inside the QVariant; it is declared as a number.
    ValueClass transformedValueClass() const override { return ValueClass::Number; }
    QVariant transformedValue(const QVariant &value) const override;

private:
    qint64 m_nValue = 0;
};

class TQLessThanZero final : public TQLessThanN
{
public:
    void init() { initWithNValue(0); }
};

// With N = 1, 0.9 truncates to 0 and is below, while 1.0 is not.
class TQLessThanOne final : public TQLessThanN
{
public:
    void init() { initWithNValue(1); }
};

class TQLessThanTwo final : public TQLessThanN
{
public:
    void init() { initWithNValue(2); }
};

class TQLessThanThree final : public TQLessThanN
{
public:
    void init() { initWithNValue(3); }
};

class TQLessThanFour final : public TQLessThanN
{
public:
    void init() { initWithNValue(4); }
};

class TQLessThanFive final : public TQLessThanN
{
public:
    void init() { initWithNValue(5); }
};
