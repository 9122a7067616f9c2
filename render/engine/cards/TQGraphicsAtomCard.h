#pragma once

#include "foundation/ValueRecords.h"
#include "model/TQAtomAppearance.h"
#include "render/engine/cards/TQAtomCardLook.h"

#include <QExplicitlySharedDataPointer>
#include <QString>

#include <cstdint>
#include <memory>

class TQAtom;

// What one queued atom looks like to its GPU records: compared with the card
// of the last build, an equal card means the records can stay. A rotation
// alone changes no card: the view coordinates are not part of it.
//
// A crystal holds a card of every atom, so a card is small: the atom it
// names, its fractional position and a look (TQAtomCardLook) that the cards
// of atoms showing alike share. The card names its atom without holding it:
// whoever reads the atom through a card holds it (TQGraphicsAtomCardList
// does for its cards). A setter gives the card a look of its own first.
class TQGraphicsAtomCard
{
public:
    using LookRef = QExplicitlySharedDataPointer<TQAtomCardLook>;

    TQGraphicsAtomCard() = default;

    void initWithAtom(const std::shared_ptr<TQAtom> &atom);
    // The same from the atom's shown values, read beforehand in one piece
    // (atom->appearance()): the caller has looked at them already.
    void initWithAtom_appearance(const std::shared_ptr<TQAtom> &atom, const TQAtomAppearance &shown);
    // The same with a look taken of those values already (shared with other
    // cards; see TQAtomCardLook::holdsAppearance_ofAtom).
    void initWithAtom_look(const TQAtom &atom, LookRef look);
    static std::shared_ptr<TQGraphicsAtomCard> createWithAtom(const std::shared_ptr<TQAtom> &atom);

    // Styles, the atom itself, RGB colour, radius, fractional position,
    // selection, visibility and occupancy text (two empty texts are equal).
    // The occupancy is kept as values and printed only when two cards' values
    // differ, so an unchanged scene compares without formatting any text.
    bool isEqual(const TQGraphicsAtomCard &other) const;
    // The same apart from the looks: the atom and its position.
    bool isSameAtomAtSamePlaceAs(const TQGraphicsAtomCard &other) const;

    const TQAtomCardLook &look() const { return m_look ? *m_look : TQAtomCardLook::none(); }
    int32_t style() const { return look().style; }
    void setStyle(int32_t style) { ownLook().style = style; }
    int32_t ellipsoidStyle() const { return look().ellipsoidStyle; }
    void setEllipsoidStyle(int32_t style) { ownLook().ellipsoidStyle = style; }
    bool plotEllipsoidAsSphere() const { return look().plotEllipsoidAsSphere; }
    void setPlotEllipsoidAsSphere(bool asSphere) { ownLook().plotEllipsoidAsSphere = asSphere; }
    int32_t polyStyle() const { return look().polyStyle; }
    void setPolyStyle(int32_t style) { ownLook().polyStyle = style; }
    const TQAtom *atom() const { return m_atom; }
    void setAtom(const TQAtom *atom) { m_atom = atom; }
    ColorRec color() const { return look().color; }
    void setColor(ColorRec color) { ownLook().color = color; }
    float radius() const { return look().radius; }
    void setRadius(float radius) { ownLook().radius = radius; }
    VectorRec fracCoordinates() const { return m_fracCoordinates; }
    void setFracCoordinates(VectorRec coordinates) { m_fracCoordinates = coordinates; }
    bool selected() const { return look().selected; }
    void setSelected(bool selected) { ownLook().selected = selected; }
    bool visible() const { return look().visible; }
    void setVisible(bool visible) { ownLook().visible = visible; }
    QString occupancy() const { return look().occupancy.text(); }
    void setOccupancy(const QString &occupancy) { ownLook().occupancy.setText(occupancy); }

private:
    TQAtomCardLook &ownLook();

    const TQAtom *m_atom = nullptr;
    VectorRec m_fracCoordinates;
    LookRef m_look;
};
