#pragma once

#include "foundation/ValueRecords.h"
#include "model/TQAtom.h"
#include "foundation/TQAtomicProperty.h"
#include "model/TQBondAppearance.h"
#include "model/TQRedBlueStereo.h"
#include "model/TQSelection.h"
#include "model/TQSharedRecordProperty.h"
#include "model/TQSite.h"
#include "platform/TQCodingClass.h"
#include "platform/TQCodingObject.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>

class TQBondSpecification;
class TQPreviewImageSource;

// One drawn bond: a link between two atoms of a structure under the bonding
// rule that made it, with its own style, two colours, radius and material.
// The structure owns its bonds; a bond points at its atoms and its rule
// weakly, so either reads as absent once it has been destroyed.
//
// The class also keeps the class-wide bond settings read from the user
// defaults and the tables of the bond styles 0..30 that the bond renderers
// consult. Bonds are made on the document reader's worker threads: the
// class-wide values are read once, under a once-only guard, and every record
// property is read and written whole.
//
// The legend's picture of a bond style comes from the renderer's graphics
// engine through TQPreviewImageSource.
class TQBond : public TQCodingObject, public TQSelection, public TQRedBlueStereo
{
public:
    TQ_CODING_CLASS(TQBond)

    // Settings keys.
    static const QString bondStyleKey; // "BondStyle"
    static const QString bondColor1Key; // "BondColor1"
    static const QString bondColor2Key; // "BondColor2"
    static const QString bondReflectivityKey; // "BondReflectivity"
    static const QString bondRadiusKey; // "BondRadius"

    // Root initialiser: no atoms, no rule, everything zero or NO.
    TQBond() = default;

    // ---- Class-wide defaults ----------------------------------------------

    // "BondStyle" 1, "BondColor1" grey (0.5, 0.5, 0.5, 1), "BondColor2"
    // (1, 0.2, 0.2, 1), "BondShowLabel" NO, "BondRadius" 0.2.
    static QVariantMap factoryDefaults();
    // Reads those five keys and the material "BondReflectivity" into the
    // class-wide values. A colour that cannot be read becomes opaque black.
    static void loadDefaults();

    // ---- Style tables ---------------------------------------------------------

    // "Bond Style: ..." for 0..30; "Bond Style: Unknown" for any other value.
    static QString descriptionForStyle(int32_t style);
    // Styles drawn in the colours of the two atoms: 3, 7, 10, 18 and 27.
    static bool useAtomColorsForStyle(int32_t style);
    // Styles drawn in colour 1 alone.
    static bool useSingleColorForStyle(int32_t style);
    // The style's cylinder kind, for callers that read the style once.
    static bool isThinCylinderForStyle(int32_t style);
    static bool isDoubleForStyle(int32_t style);
    static bool isTripleForStyle(int32_t style);

    // The legend's picture of the style with the two colours (no colour
    // counts as opaque black), drawn by the engine; the blank style picture
    // for style 0. A null image without an engine. (TQBond+Preview.cpp)
    static QImage previewForStyle_color1_color2_reflectivity_size_graphicsEngine(int32_t style, const QColor &color1,
                                                                                 const QColor &color2,
                                                                                 ReflectivityRec reflectivity,
                                                                                 QSizeF size,
                                                                                 TQPreviewImageSource *graphicsEngine);

    // ---- Creation and copying -----------------------------------------------

    // No atoms, no rule; style, colours, material, label flag and radius from
    // the class-wide values; primary; not selected.
    void init();
    // The same rule and atoms (weakly) and values as the given bond; no bond
    // gives zero colours and material and NO flags.
    void initWithBond(const TQBond *bond);

    static std::shared_ptr<TQBond> create();
    static std::shared_ptr<TQBond> createWithBond(const TQBond *bond);
    std::shared_ptr<TQBond> copyWithZone() const;

    // ---- Style predicates on the bond's own style ------------------------------

    bool isThinCylinderStyle() const;
    bool isDoubleStyle() const;
    bool isTripleStyle() const;
    bool isLineStyle() const;

    // ---- Geometry and tests -----------------------------------------------------

    // Distance of the two atoms' oriented centres in angstroms; 0 when an
    // atom is absent.
    double length() const;
    bool hasValidAtoms() const;
    bool hasVisibleAtoms() const;
    // By identity.
    bool containsAtom(const TQAtom *atom) const;
    // The other end, or nothing when the atom is not an end.
    std::shared_ptr<TQAtom> partnerForAtom(const TQAtom *atom) const;
    // The two atoms' sites are the two sites, in either order (identity);
    // NO when the first atom has no site.
    bool connectsSite_toSite(const TQSite *siteA, const TQSite *siteB) const;
    // Whether the two bonds show as one entry of the legend: the same pair of
    // elements in either order, the same style, and matching colours (the
    // atoms' colours, crosswise allowed, for the atom-coloured styles; the
    // bond colours position by position otherwise), within 0.1.
    bool shouldHaveSamePreviewAsBond(const TQBond *other) const;

    // ---- Ordering (-1 receiver first, 0 same, +1 receiver last) ------------------
    // No other bond makes the receiver answer +1.

    // Longer bonds first.
    int compareByLength(const TQBond *other) const;
    int compareByLengthAscending(const TQBond *other) const;
    // Natural order of the first atoms' labels, then of the second atoms';
    // 0 when any of the four atoms is absent.
    int compareByAtomLabels(const TQBond *other) const;
    // By the identity of the first atom, the second atom and the rule; an
    // absent one orders first.
    int compareByAtom1(const TQBond *other) const;
    int compareByAtom2(const TQBond *other) const;
    int compareByBondSpecification(const TQBond *other) const;
    // Afterwards atom1 never orders after atom2 by identity.
    void sortAtoms();
    // Exchanges the atoms, and the colours unless the style is single-coloured.
    void swapAtoms();

    // ---- Selection ----------------------------------------------------------------
    // An absent atom counts as one at the origin.

    double zOrthoCoordinate() const override;
    VectorRec centroid() const override;
    int compareByZDescending(const TQSelection *other) const override;
    // The point lies on the part of the bond outside the two atom spheres,
    // within the bond's radius of its axis, in the view plane. A bond seen
    // end-on is never hit.
    bool containsPoint(double x, double y) const override;

    // ---- Red/blue stereo ----------------------------------------------------------

    void optimizeForRedBlueStereo(bool greyscale) override;
    void restoreFromRedBlueStereo() override;

    // ---- Colour objects and text ------------------------------------------------

    QColor color1Object() const;
    QColor color2Object() const;
    // No colour (an invalid QColor) gives opaque black.
    void setColor1Object(const QColor &color);
    void setColor2Object(const QColor &color);
    QString description() const;

    // ---- Accessors ----------------------------------------------------------------

    std::shared_ptr<TQAtom> atom1() const { return m_atom1.lockReference(); }
    void setAtom1(const std::shared_ptr<TQAtom> &atom) { m_atom1.store(atom); }
    std::shared_ptr<TQAtom> atom2() const { return m_atom2.lockReference(); }
    void setAtom2(const std::shared_ptr<TQAtom> &atom) { m_atom2.store(atom); }
    std::shared_ptr<TQBondSpecification> spec() const;
    void setSpec(const std::shared_ptr<TQBondSpecification> &spec);
    bool showLabel() const { return m_appearance.get(&TQBondAppearance::showLabel); }
    void setShowLabel(bool showLabel) { m_appearance.set(&TQBondAppearance::showLabel, showLabel); }
    bool isPrimaryBond() const { return m_appearance.get(&TQBondAppearance::isPrimaryBond); }
    void setIsPrimaryBond(bool isPrimary) { m_appearance.set(&TQBondAppearance::isPrimaryBond, isPrimary); }
    bool selected() const { return m_appearance.get(&TQBondAppearance::selected); }
    void setSelected(bool selected) { m_appearance.set(&TQBondAppearance::selected, selected); }
    int32_t style() const { return m_appearance.get(&TQBondAppearance::style); }
    void setStyle(int32_t style) { m_appearance.set(&TQBondAppearance::style, style); }
    double radius() const { return m_appearance.get(&TQBondAppearance::radius); }
    void setRadius(double radius) { m_appearance.set(&TQBondAppearance::radius, radius); }
    ColorRec color1() const { return m_appearance.get(&TQBondAppearance::color1); }
    void setColor1(ColorRec color) { m_appearance.set(&TQBondAppearance::color1, color); }
    ColorRec color2() const { return m_appearance.get(&TQBondAppearance::color2); }
    void setColor2(ColorRec color) { m_appearance.set(&TQBondAppearance::color2, color); }
    // read(values) on the shown values whole, as appearance() gives them, but
    // without a copy of the reference to the rule that every bond of the rule
    // counts on: for readers on many threads at once.
    template <class Read>
    auto readAppearance(Read read) const
    {
        return m_appearance.read(read);
    }
    ReflectivityRec reflectivity() const { return m_appearance.get(&TQBondAppearance::reflectivity); }
    void setReflectivity(ReflectivityRec reflectivity)
    {
        m_appearance.set(&TQBondAppearance::reflectivity, reflectivity);
    }

    // Everything but the atoms at once: the document reader sets a bond's
    // values in one step, and bonds with the same values share them.
    TQBondAppearance appearance() const { return m_appearance.value(); }
    void setAppearance(const TQBondAppearance &appearance) { m_appearance.setValue(appearance); }
    // The values with the given rule in place of theirs. A bond read alike
    // with one this thread has just set shares its record without a
    // reference taken to the rule, which every bond of the rule would
    // otherwise count on from every reading thread at once.
    void setAppearance_spec(const TQBondAppearance &appearance, const std::shared_ptr<TQBondSpecification> &spec)
    {
        m_appearance.setValueWhere([&](const TQBondAppearance &recent) { return recent.sameAs_spec(appearance, spec); },
                                   [&] {
                                       TQBondAppearance values = appearance;
                                       values.spec = spec;
                                       return values;
                                   });
    }

    static bool supportsSecureCoding() { return true; }
    // The classes a bond's archive holds: its atoms (with their sites) and
    // its rule.
    static TQCodingClassList codingClasses();
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    static void loadDefaultsOnce();

    TQAtomicProperty<std::weak_ptr<TQAtom>> m_atom1;
    TQAtomicProperty<std::weak_ptr<TQAtom>> m_atom2;
    // The rule, style, colours, radius, material, flags and the real colours
    // while a red/blue stereo frame is drawn (never archived or copied),
    // shared with the bonds that hold the same.
    TQSharedRecordProperty<TQBondAppearance> m_appearance;
};
