#pragma once

#include "foundation/ValueRecords.h"
#include "foundation/TQAtomicProperty.h"
#include "platform/TQCodingClass.h"
#include "platform/TQCodingObject.h"

#include <QColor>
#include <QString>

#include <memory>

// One entry of an element table: a symbol (an element's or one of the
// pseudo-symbols "D", "OH" and "Wa"), its display colour and a radius in
// angstroms. The colour is kept as written in the table (doubles), so a table
// is exported digit for digit; color() is its colour object.
class TQElement : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQElement)

    // Root initialiser: no symbol, colour and radius all 0 (as decoded).
    TQElement() = default;

    // "??", the system grey, radius 1.0.
    void init();
    void initWithSymbol_color_radius(const QString &symbol, const QColor &color, double radius);
    void initWithElement(const TQElement &element);

    static std::shared_ptr<TQElement> create();
    static std::shared_ptr<TQElement> createWithSymbol_color_radius(const QString &symbol, const QColor &color,
                                                                    double radius);
    std::shared_ptr<TQElement> copyWithZone() const;

    QString symbol() const { return m_symbol.load(); }
    void setSymbol(const QString &symbol) { m_symbol.store(symbol); }
    QColor color() const;
    // No colour (an invalid QColor) gives opaque black.
    void setColor(const QColor &color);
    ColorRec colorRec() const { return m_colorRec.load(); }
    void setColorRec(ColorRec color) { m_colorRec.store(color); }
    double radius() const { return m_radius.load(); }
    void setRadius(double radius) { m_radius.store(radius); }

    // Assigning an empty value by key: "radius" becomes 0; any other key is a
    // broken contract.
    void setNilValueForKey(const QString &key);

    // The symbol, "  %5.2f A" with the radius and the colour's components.
    QString description() const;
    qint64 atomicNumber() const;
    // Ascending atomic number.
    int compareByAtomicNumber(const TQElement *other) const;
    // Sorting with it gives descending hue, saturation and brightness.
    int compareByColor(const TQElement *other) const;

    static bool supportsSecureCoding() { return true; }
    // The element and its colour object.
    static TQCodingClassList codingClasses();
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    TQAtomicProperty<QString> m_symbol;
    TQAtomicProperty<ColorRec> m_colorRec;
    TQAtomicProperty<double> m_radius;
};
