/*
 * Tests a value for equality with an integer N, with ready-made classes for 0 to 9. The base class
 * takes N from initWithNValue and compares with 0 until then. A fixed class sets its N in init,
 * which must run before use, and overrides the reverse direction to hand N back, so a chosen radio
 * button can write its number to the bound value.
 */
#pragma once

#include "foundation/TQValueTransformer.h"

// Whether the value's integer value is N (a radio button bound to a choice).
// Reversing gives 0 here, and N in the fixed-N subclasses.
class TQValueIsN : public TQValueTransformer
{
public:
    void initWithNValue(qint64 nValue) { m_nValue = nValue; }
    qint64 nValue() const { return m_nValue; }

    // The comparison yields a bool, which is classed as a number here.
    ValueClass transformedValueClass() const override { return ValueClass::Number; }
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;

protected:
    // Gives subclasses N as a 64-bit integer variant, since m_nValue is private to the base.
    QVariant nValueNumber() const { return QVariant(qlonglong(m_nValue)); }

private:
    qint64 m_nValue = 0;
};

// N is 0 even before init, so here init only confirms the default.
class TQValueIsZero final : public TQValueIsN
{
public:
    void init() { initWithNValue(0); }
    QVariant reverseTransformedValue(const QVariant &) const override { return nValueNumber(); }
};

// Transforms 1 to true and anything else valid to false. Reversing ignores its input, so even
// false gives 1.
class TQValueIsOne final : public TQValueIsN
{
public:
    void init() { initWithNValue(1); }
    QVariant reverseTransformedValue(const QVariant &) const override { return nValueNumber(); }
};

class TQValueIsTwo final : public TQValueIsN
{
public:
    void init() { initWithNValue(2); }
    QVariant reverseTransformedValue(const QVariant &) const override { return nValueNumber(); }
};

class TQValueIsThree final : public TQValueIsN
{
public:
    void init() { initWithNValue(3); }
    QVariant reverseTransformedValue(const QVariant &) const override { return nValueNumber(); }
};

class TQValueIsFour final : public TQValueIsN
{
public:
    void init() { initWithNValue(4); }
    QVariant reverseTransformedValue(const QVariant &) const override { return nValueNumber(); }
};

class TQValueIsFive final : public TQValueIsN
{
public:
    void init() { initWithNValue(5); }
    QVariant reverseTransformedValue(const QVariant &) const override { return nValueNumber(); }
};

class TQValueIsSix final : public TQValueIsN
{
public:
    void init() { initWithNValue(6); }
    QVariant reverseTransformedValue(const QVariant &) const override { return nValueNumber(); }
};

class TQValueIsSeven final : public TQValueIsN
{
public:
    void init() { initWithNValue(7); }
    QVariant reverseTransformedValue(const QVariant &) const override { return nValueNumber(); }
};

class TQValueIsEight final : public TQValueIsN
{
public:
    void init() { initWithNValue(8); }
    QVariant reverseTransformedValue(const QVariant &) const override { return nValueNumber(); }
};

// Without init this would compare with 0 and reverse to 0 instead of 9.
class TQValueIsNine final : public TQValueIsN
{
public:
    void init() { initWithNValue(9); }
    QVariant reverseTransformedValue(const QVariant &) const override { return nValueNumber(); }
};
