/*
 * Derives a joint's size, shading and colour from its bond. Radius and plainness are worked out
 * once, when the bond is set, whereas the colour is read from the bond or atom on each call. A
 * later change of the bond's style therefore reaches jointColor() at once, but radius() and
 * isPlain() only after setBond_thinRadiusFrac() runs again.
 */
#include "render/atoms_bonds/TQGraphicsElbowJointInfo.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/engine/TQBondStyles.h"

namespace {

bool isDualBandBondStyle(int style)
{
    return style == 3 || style == 10 || style == 18 || style == 27;
}

} // namespace

void TQGraphicsElbowJointInfo::initWithAtom_bond_thinRadiusFrac(const std::shared_ptr<TQAtom> &atom,
                                                                const std::shared_ptr<TQBond> &bond,
                                                                float thinRadiusFraction)
{
    m_atom = atom;
    setBond_thinRadiusFrac(bond, thinRadiusFraction);
}

std::shared_ptr<TQGraphicsElbowJointInfo> TQGraphicsElbowJointInfo::createWithAtom_bond_thinRadiusFrac(
    const std::shared_ptr<TQAtom> &atom, const std::shared_ptr<TQBond> &bond, float thinRadiusFraction)
{
    auto joint = std::make_shared<TQGraphicsElbowJointInfo>();
    joint->initWithAtom_bond_thinRadiusFrac(atom, bond, thinRadiusFraction);
    return joint;
}

void TQGraphicsElbowJointInfo::setBond_thinRadiusFrac(const std::shared_ptr<TQBond> &bond, float thinRadiusFraction)
{
    m_bond = bond;
    // A null bond counts as style 0, so radius and plainness are still set from that style.
    const int style = bond ? bond->style() : 0;
    m_radius = radiusForBondStyle_thinRadiusFrac(style, thinRadiusFraction);
    m_isPlain = TQBondStyles::isBondStylePlain(style);
}

float TQGraphicsElbowJointInfo::radiusForBondStyle_thinRadiusFrac(int style, float thinRadiusFraction)
{
    return TQBondStyles::isBondStyleThin(style) ? thinRadiusFraction : 1.0f;
}

ColorRec TQGraphicsElbowJointInfo::jointColor() const
{
    if (!m_bond)
        return ColorRec();
    // Without an atom, a dual-band bond falls through to its first colour.
    if (isDualBandBondStyle(m_bond->style()) && m_atom)
        return m_atom->color();
    return m_bond->color1();
}
