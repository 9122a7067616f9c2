#pragma once

#include "foundation/ValueRecords.h"
#include "model/TQAtomAppearance.h"
#include "model/TQAtomNaming.h"
#include "foundation/TQAtomicProperty.h"
#include "model/TQRedBlueStereo.h"
#include "model/TQSharedRecordProperty.h"
#include "model/TQSiteOccupant.h"
#include "platform/TQCodingObject.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <vector>

// The occupants of a site or atom, in list order; the first is the principal
// element. Held by reference: a descriptor keeps the list it was given.

// What a site of the asymmetric unit and a displayed atom have in common: the
// occupants, the label, the fractional coordinates, the display flags and
// styles, the colour and two radii; the occupancy texts, the natural-order
// sort key of labels and the comparisons that sort sites and atoms.
//
// Sites and atoms are made on the document reader's worker threads: the
// class-wide default styles are read once, under a once-only guard, and every
// property is read and written whole.
class TQAtomDescriptor : public TQCodingObject, public TQRedBlueStereo
{
public:
    TQ_CODING_CLASS(TQAtomDescriptor)

    // Settings keys.
    static const QString polyStyleKey; // "PolyStyle"
    static const QString sphereStyleKey; // "SphereStyle"
    static const QString anionPolyStyleKey; // "AnionPolyStyle"
    static const QString ellipsoidStyleKey; // "EllipsoidStyle"

    // Root initialiser: no occupants, no label, everything zero or NO.
    TQAtomDescriptor() = default;

    // ---- Class-wide defaults ----------------------------------------------

    // "SphereStyle" 14, "PolyStyle" 15, "AnionPolyStyle" 1, "EllipsoidStyle" 15.
    static QVariantMap factoryDefaults();
    // Reads the four styles from the user defaults into the class-wide values.
    static void loadDefaults();
    static int32_t defaultSphereStyle();
    static int32_t defaultPolyStyle();
    static int32_t defaultAnionPolyStyle();
    static int32_t defaultEllipsoidStyle();

    // ---- Creation and copying ---------------------------------------------

    virtual void init();
    // Every field to its default; the class-wide values are read on first use.
    void applyDefaults();
    void initWithElement(const QString &symbol);
    void initWithElement_occupancy(const QString &symbol, double occupancy);
    void initWithAtomDescriptor(const TQAtomDescriptor *descriptor);
    void copyAtomDescriptor(const TQAtomDescriptor *descriptor);
    // A copy of A at f*A + (1-f)*B; false (no object) unless both exist.
    bool initWithAtomDescriptorA_atomDescriptorB_fractionA(const TQAtomDescriptor *a, const TQAtomDescriptor *b,
                                                          double fractionA);
    // The merged descriptor: mean coordinates, joined label, occupancies
    // summed per element and scaled to add up to 1; false for no elements.
    bool initWithArrayOfAtomDescriptors(const std::vector<std::shared_ptr<TQAtomDescriptor>> &descriptors);

    static std::shared_ptr<TQAtomDescriptor> create();
    static std::shared_ptr<TQAtomDescriptor> createWithElement(const QString &symbol);
    static std::shared_ptr<TQAtomDescriptor> createWithElement_occupancy(const QString &symbol, double occupancy);

    // A new object of the receiver's own class with the same values.
    virtual std::shared_ptr<TQAtomDescriptor> copyWithZone() const;

    // ---- Colour and radii from the element table --------------------------

    void resetColorAndRadius();
    void resetColorAndRadiusForElement(const QString &symbol);
    double vanDerWaalsRadius() const;

    // ---- Occupants ----------------------------------------------------------

    virtual QString principalElementSymbol() const;
    std::shared_ptr<TQSiteOccupant> principalOccupant() const;
    virtual bool hasPrincipalElementSymbol(const QString &symbol) const;
    bool isAnion() const;
    bool isCation() const;
    bool hasSameOccupancyAsAtom(const TQAtomDescriptor *other) const;
    double totalOccupancy() const;
    bool hasMultipleOccupants() const;
    void sortOccupants();
    void resetOccupancy();
    void equalizeOccupancy();
    void zeroOccupancy();
    void setElementSymbol(const QString &symbol);
    double mass() const;

    // ---- Texts --------------------------------------------------------------

    // "Fe0.5 Mg0.5": each symbol with its occupancy ("%.5f", trimmed).
    QString occupancyString() const;
    // The first maxOccupants items with maxDecimalPlaces decimals, " …" when
    // there are more.
    QString occupancyStringForMaxOccupants_maxDecimalPlaces(qint64 maxOccupants, qint64 maxDecimalPlaces) const;
    // The bare symbol for a single occupant above 0.99, else occupancyString.
    QString symbolOrOccupancyString() const;
    // "Fe0.50 Mg0.50" (two decimals, untrimmed), at most 255 bytes.
    QByteArray occupancyChars() const;
    QString labelWithoutSpaces() const;
    QString adjustedLabel() const;
    virtual QString labelForAtomOrSite() const;
    virtual QString labelForAtomOrSiteWithoutSpaces() const;
    // The 79-byte key that sorts labels in natural order: O2 before O12.
    static QString stringForSortingLabel(const QString &label);

    // ---- Comparisons (-1 receiver first, 0 same, +1 receiver last) ----------

    int compareByValue(const TQAtomDescriptor *other) const;
    int compareByLabel(const TQAtomDescriptor *other) const;
    int compareByAdjustedLabel(const TQAtomDescriptor *other) const;
    int compareByAdjustedAtomOrSiteLabel(const TQAtomDescriptor *other) const;
    virtual int compareByPrincipalElementSymbol(const TQAtomDescriptor *other) const;
    int compareByOccupancy(const TQAtomDescriptor *other) const;

    // ---- Coordinates and colour ---------------------------------------------

    double xFracCoordinate() const;
    double yFracCoordinate() const;
    double zFracCoordinate() const;
    void setXFracCoordinate(double x);
    void setYFracCoordinate(double y);
    void setZFracCoordinate(double z);
    void moveIntoCell();
    bool isInZerothCell() const;
    QColor colorObject() const;
    // No colour (an invalid QColor) gives opaque black.
    void setColorObject(const QColor &color);
    // The descriptor's own three style codes under "SphereStyle", "PolyStyle"
    // and "EllipsoidStyle".
    QVariantMap dictionary() const;

    // ---- Red/blue stereo ----------------------------------------------------

    void optimizeForRedBlueStereo(bool greyscale) override;
    void restoreFromRedBlueStereo() override;

    // ---- Accessors ----------------------------------------------------------

    TQOccupantListRef occupants() const { return m_naming.get(&TQAtomNaming::occupants); }
    void setOccupants(TQOccupantListRef occupants) { m_naming.setSharedField(&TQAtomNaming::occupants, occupants); }
    // A null string when the descriptor has no label.
    QString label() const { return m_naming.get(&TQAtomNaming::label); }
    void setLabel(const QString &label) { m_naming.setSharedField(&TQAtomNaming::label, label); }
    // Both at once, so that no record naming only one of them is made on the
    // way (a document's reader names each molecule atom so).
    void setLabel_occupants(const QString &label, TQOccupantListRef occupants);
    VectorRec fracCoordinates() const { return m_fracCoordinates.load(); }
    void setFracCoordinates(VectorRec coordinates) { m_fracCoordinates.store(coordinates); }
    bool visible() const { return m_appearance.get(&TQAtomAppearance::visible); }
    void setVisible(bool visible) { m_appearance.set(&TQAtomAppearance::visible, visible); }
    bool showLabel() const { return m_appearance.get(&TQAtomAppearance::showLabel); }
    void setShowLabel(bool showLabel) { m_appearance.set(&TQAtomAppearance::showLabel, showLabel); }
    int32_t sphereStyle() const { return m_appearance.get(&TQAtomAppearance::sphereStyle); }
    void setSphereStyle(int32_t style) { m_appearance.set(&TQAtomAppearance::sphereStyle, style); }
    int32_t polyStyle() const { return m_appearance.get(&TQAtomAppearance::polyStyle); }
    void setPolyStyle(int32_t style) { m_appearance.set(&TQAtomAppearance::polyStyle, style); }
    int32_t ellipsoidStyle() const { return m_appearance.get(&TQAtomAppearance::ellipsoidStyle); }
    void setEllipsoidStyle(int32_t style) { m_appearance.set(&TQAtomAppearance::ellipsoidStyle, style); }
    bool plotEllipsoidAsSphere() const { return m_appearance.get(&TQAtomAppearance::plotEllipsoidAsSphere); }
    void setPlotEllipsoidAsSphere(bool asSphere)
    {
        m_appearance.set(&TQAtomAppearance::plotEllipsoidAsSphere, asSphere);
    }
    ColorRec color() const { return m_appearance.get(&TQAtomAppearance::color); }
    void setColor(ColorRec color) { m_appearance.set(&TQAtomAppearance::color, color); }
    double radius() const { return m_appearance.get(&TQAtomAppearance::radius); }
    void setRadius(double radius) { m_appearance.set(&TQAtomAppearance::radius, radius); }
    double plotRadius() const { return m_appearance.get(&TQAtomAppearance::plotRadius); }
    void setPlotRadius(double radius) { m_appearance.set(&TQAtomAppearance::plotRadius, radius); }

    // Every shown value at once: the document reader sets a site's or an
    // atom's values in one step, and those that show alike share them.
    TQAtomAppearance appearance() const { return m_appearance.value(); }
    void setAppearance(const TQAtomAppearance &appearance) { m_appearance.setValue(appearance); }

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

protected:
    // The class-wide values are read on the first defaults of the run.
    static void loadDefaultsOnce();
    // The shared record of a new descriptor's shown values, or with forAtom
    // those of a new atom (its material as well).
    static std::shared_ptr<TQAtomAppearance> newAppearance(bool forAtom);
    // The descriptor's own shown values from the source; the atom's
    // selection and material and the stereo colour stay.
    void copyShownValues(const TQAtomAppearance &source);

private:
    TQAtomicProperty<VectorRec> m_fracCoordinates;

protected:
    // The flags, styles, colour and radii, the real colour while a red/blue
    // stereo frame is drawn (never archived or copied), and the atom's
    // selection and material; shared with the sites or atoms that hold the
    // same.
    TQSharedRecordProperty<TQAtomAppearance> m_appearance;
    // The label, the occupants and an atom's site, shared with the sites or
    // atoms that name alike.
    TQSharedRecordProperty<TQAtomNaming> m_naming;
};
