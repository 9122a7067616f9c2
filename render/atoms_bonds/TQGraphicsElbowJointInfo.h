#pragma once

#include "foundation/ValueRecords.h"

#include <memory>

class TQAtom;
class TQBond;

// One elbow joint of a structure: the atom where bonds meet and the bond that
// decides the joint's size, colour and shading. Each atom keeps the joint of
// its widest bond.
class TQGraphicsElbowJointInfo
{
public:
    // Sphere styles of the joint records: flat for plain bonds, lit otherwise.
    static constexpr int kPlainJointSphereStyle = 6;
    static constexpr int kRenderedJointSphereStyle = 14;

    // Root initialiser: no atom, no bond, radius 0.
    TQGraphicsElbowJointInfo() = default;

    void initWithAtom_bond_thinRadiusFrac(const std::shared_ptr<TQAtom> &atom, const std::shared_ptr<TQBond> &bond,
                                          float thinRadiusFraction);
    static std::shared_ptr<TQGraphicsElbowJointInfo> createWithAtom_bond_thinRadiusFrac(
        const std::shared_ptr<TQAtom> &atom, const std::shared_ptr<TQBond> &bond, float thinRadiusFraction);

    // Takes the bond; the radius becomes the thin fraction for a thin bond
    // style and 1 otherwise, and the joint is plain when the style is.
    void setBond_thinRadiusFrac(const std::shared_ptr<TQBond> &bond, float thinRadiusFraction);
    // The radius fraction a bond of the style would give a joint.
    static float radiusForBondStyle_thinRadiusFrac(int style, float thinRadiusFraction);

    std::shared_ptr<TQAtom> atom() const { return m_atom; }
    void setAtom(const std::shared_ptr<TQAtom> &atom) { m_atom = atom; }
    std::shared_ptr<TQBond> bond() const { return m_bond; }
    float radius() const { return m_radius; }
    bool isPlain() const { return m_isPlain; }

    // The joint record's colour: the atom's on a dual-band bond (whose two
    // halves take their atoms' colours), else the bond's first colour; all
    // zero without a bond.
    ColorRec jointColor() const;
    int jointSphereStyle() const { return m_isPlain ? kPlainJointSphereStyle : kRenderedJointSphereStyle; }

private:
    std::shared_ptr<TQAtom> m_atom;
    std::shared_ptr<TQBond> m_bond;
    float m_radius = 0.0f;
    bool m_isPlain = false;
};
