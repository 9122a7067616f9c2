/*
 * Holds a threshold and answers whether an integer lies strictly above it. The final subclasses
 * differ only in the threshold their init() stores. Construction does not call init(), so it has
 * to run before the first transformation; until then the threshold is 0.
 */
#pragma once

#include "foundation/TQValueTransformer.h"

// Whether the value's integer value is above N.
class TQGreaterThanN : public TQValueTransformer
{
public:
    void initWithNValue(qint64 nValue) { m_nValue = nValue; }
    qint64 nValue() const { return m_nValue; }

    ValueClass transformedValueClass() const override { return ValueClass::Number; }
    QVariant transformedValue(const QVariant &value) const override;

private:
    qint64 m_nValue = 0;
};

class TQGreaterThanZero final : public TQGreaterThanN
{
public:
    void init() { initWithNValue(0); }
};

// After init(), 1 gives false and 2 gives true.
class TQGreaterThanOne final : public TQGreaterThanN
{
public:
    void init() { initWithNValue(1); }
};

class TQGreaterThanTwo final : public TQGreaterThanN
{
public:
    void init() { initWithNValue(2); }
};

class TQGreaterThanThree final : public TQGreaterThanN
{
public:
    void init() { initWithNValue(3); }
};

class TQGreaterThanFour final : public TQGreaterThanN
{
public:
    void init() { initWithNValue(4); }
};

class TQGreaterThanFive final : public TQGreaterThanN
{
public:
    void init() { initWithNValue(5); }
};
