#pragma once

#include "foundation/ValueRecords.h"
#include "foundation/TQAtomicProperty.h"
#include "platform/TQCodingClass.h"
#include "platform/TQCodingObject.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>

// A bonding rule: two element symbols ("?" is the dummy symbol), a window of
// bond distances in angstroms, and the style, colours and flags given to the
// bonds the rule makes. A structure keeps its rules; each bond points at the
// rule that made it, weakly.
//
// The colours are colour objects: an invalid QColor stands for no colour, and
// reads as opaque black through color1Rec and color2Rec. The class-wide
// default style and colours come from the bond's user-defaults keys, read
// once under a once-only guard.
class TQBondSpecification : public TQCodingObject, public std::enable_shared_from_this<TQBondSpecification>
{
public:
    TQ_CODING_CLASS(TQBondSpecification)

    // Posted, with the rule as object, 0.1 s after a distance was cleared.
    static const QString kBondSpecDistanceChangedNotification;

    // Root initialiser: no symbols, no colours, everything zero or NO.
    TQBondSpecification() = default;

    // ---- Class-wide defaults ----------------------------------------------

    // Reads "BondStyle", "BondColor1" and "BondColor2" into the class-wide
    // values; a colour that cannot be read leaves no colour.
    static void loadDefaults();

    // ---- Creation and copying ---------------------------------------------

    // "?"-"?", 0 to 3.0 angstroms, the class-wide style and colours, primary,
    // no label, no preview, all bond-count limits 0.
    void init();
    void initWithFromSymbol_toSymbol_minDistance_maxDistance(const QString &fromSymbol, const QString &toSymbol,
                                                            double minDistance, double maxDistance);
    void initWithBondSpecification(const TQBondSpecification *rule);

    static std::shared_ptr<TQBondSpecification> create();
    static std::shared_ptr<TQBondSpecification> createWithFromSymbol_toSymbol_minDistance_maxDistance(
        const QString &fromSymbol, const QString &toSymbol, double minDistance, double maxDistance);
    static std::shared_ptr<TQBondSpecification> createWithBondSpecification(const TQBondSpecification *rule);
    std::shared_ptr<TQBondSpecification> copyWithZone() const;

    // ---- Symbol tests (by text; no symbol matches nothing) ------------------

    bool hasElementString(const QString &symbol) const;
    bool isDummy() const;
    bool selfBonded() const;
    // The two symbols are A and B, in either order.
    bool hasElement_andElement(const QString &symbolA, const QString &symbolB) const;
    bool hasSameElementsAsBondSpecification(const TQBondSpecification *rule) const;
    // Same elements, and the closed distance windows share a point.
    bool overlapsBondSpecification(const TQBondSpecification *rule) const;
    // Same elements, and both window ends within 0.0001 angstroms.
    bool isEqualToBondSpecification(const TQBondSpecification *rule) const;

    // ---- Text and ordering ----------------------------------------------------

    // The symbol's UTF-8 bytes left-aligned in exactly n blanks; a longer
    // symbol is cut after the last whole character that fits. n below 1
    // gives the empty text.
    static QString padSymbol_toLength(const QString &symbol, qint64 length);
    // Both symbols padded to 5: ten characters.
    QString symbolString() const;
    // symbolString, then maxDistance as "%8.3f".
    QString sortString() const;
    // The literal order of the symbol strings; no rule gives +1.
    int compareBySymbols(const TQBondSpecification *rule) const;
    QString description() const;

    // ---- Colours as records ---------------------------------------------------

    // No colour gives opaque black.
    ColorRec color1Rec() const;
    ColorRec color2Rec() const;

    // ---- Clearing a value by key ------------------------------------------------

    // What a bound editor's empty field does: "minDistance" becomes 0;
    // "maxDistance" becomes the larger of minDistance and 1.15 times the sum
    // of the two elements' radii (both followed by the distance notice);
    // "fromSymbol" and "toSymbol" become "?"; "color1" and "color2" become the
    // class-wide default colour. Any other key has no value to clear: a
    // broken contract (TQInternalInconsistency).
    void setNilValueForKey(const QString &key);
    // Posts kBondSpecDistanceChangedNotification with the rule as object.
    void postBondDistanceChangedNotificationWithTimer();

    // ---- Accessors ----------------------------------------------------------------

    bool isPrimaryBond() const { return m_isPrimaryBond.load(); }
    void setIsPrimaryBond(bool isPrimary) { m_isPrimaryBond.store(isPrimary); }
    bool showLabel() const { return m_showLabel.load(); }
    void setShowLabel(bool showLabel) { m_showLabel.store(showLabel); }
    bool hasPreview() const { return m_hasPreview.load(); }
    void setHasPreview(bool hasPreview) { m_hasPreview.store(hasPreview); }
    int32_t style() const { return m_style.load(); }
    void setStyle(int32_t style) { m_style.store(style); }
    // A null string when the rule has no symbol there.
    QString fromSymbol() const { return m_fromSymbol.load(); }
    void setFromSymbol(const QString &symbol) { m_fromSymbol.store(symbol); }
    QString toSymbol() const { return m_toSymbol.load(); }
    void setToSymbol(const QString &symbol) { m_toSymbol.store(symbol); }
    double minDistance() const { return m_minDistance.load(); }
    void setMinDistance(double distance) { m_minDistance.store(distance); }
    double maxDistance() const { return m_maxDistance.load(); }
    void setMaxDistance(double distance) { m_maxDistance.store(distance); }
    QColor color1() const { return m_color1.load(); }
    void setColor1(const QColor &color) { m_color1.store(color); }
    QColor color2() const { return m_color2.load(); }
    void setColor2(const QColor &color) { m_color2.store(color); }
    qint64 minBondsFrom() const { return m_minBondsFrom.load(); }
    void setMinBondsFrom(qint64 limit) { m_minBondsFrom.store(limit); }
    qint64 maxBondsFrom() const { return m_maxBondsFrom.load(); }
    void setMaxBondsFrom(qint64 limit) { m_maxBondsFrom.store(limit); }
    qint64 minBondsTo() const { return m_minBondsTo.load(); }
    void setMinBondsTo(qint64 limit) { m_minBondsTo.store(limit); }
    qint64 maxBondsTo() const { return m_maxBondsTo.load(); }
    void setMaxBondsTo(qint64 limit) { m_maxBondsTo.store(limit); }

    static bool supportsSecureCoding() { return true; }
    static TQCodingClassList codingClasses();
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    static void loadDefaultsOnce();
    void scheduleBondDistanceChangedNotification();

    TQAtomicProperty<bool> m_isPrimaryBond;
    TQAtomicProperty<bool> m_showLabel;
    TQAtomicProperty<bool> m_hasPreview;
    TQAtomicProperty<int32_t> m_style;
    TQAtomicProperty<QString> m_fromSymbol;
    TQAtomicProperty<QString> m_toSymbol;
    TQAtomicProperty<double> m_minDistance;
    TQAtomicProperty<double> m_maxDistance;
    TQAtomicProperty<QColor> m_color1;
    TQAtomicProperty<QColor> m_color2;
    TQAtomicProperty<qint64> m_minBondsFrom;
    TQAtomicProperty<qint64> m_maxBondsFrom;
    TQAtomicProperty<qint64> m_minBondsTo;
    TQAtomicProperty<qint64> m_maxBondsTo;
};
