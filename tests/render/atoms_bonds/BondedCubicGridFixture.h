#pragma once

// Atoms and two-colour bonds of a primitive cubic grid in a 10 x 10 x 10 cell,
// for the bond pictures that compare one way of drawing with another.
#include "../scene/CellPlanesGridTestScene.h"
#include "foundation/TQReflectivity.h"
#include "foundation/ValueRecords.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "structure/TQCrystal.h"
#include "structure/TQModelType.h"
#include "structure/TQStructureArrays.h"

#include <cstddef>
#include <iterator>
#include <memory>

inline std::shared_ptr<TQAtom> bondedGridAtom(VectorRec frac)
{
    auto atom = TQAtom::create();
    atom->setFracCoordinates(frac);
    atom->setOrthoCoordinates(VectorRec(10.0 * frac.x, 10.0 * frac.y, 10.0 * frac.z));
    atom->setRadius(1.6);
    atom->setColor(ColorRec(0.3 + 0.6 * frac.x, 0.3 + 0.6 * frac.y, 0.9 - 0.6 * frac.z, 1.0));
    atom->setVisible(true);
    atom->setSphereStyle(6);
    return atom;
}

inline std::shared_ptr<TQBond> bondedGridBond(const std::shared_ptr<TQAtom> &one, const std::shared_ptr<TQAtom> &two)
{
    auto bond = TQBond::create();
    bond->setAtom1(one);
    bond->setAtom2(two);
    bond->setStyle(3);
    bond->setColor1(ColorRec(0.95, 0.75, 0.2, 1.0));
    bond->setColor2(ColorRec(0.2, 0.5, 0.95, 1.0));
    return bond;
}

// n x n x n atoms (n >= 2) filling the cell, each bonded to its neighbours
// along the three axes.
inline void fillBondedCubicGrid(TQCrystal &crystal, int n)
{
    TQObjectArray<TQAtom> atoms;
    TQObjectArray<TQBond> bonds;
    const auto index = [n](int i, int j, int k) { return std::size_t((i * n + j) * n + k); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                atoms.push_back(bondedGridAtom(VectorRec(double(i) / (n - 1), double(j) / (n - 1), double(k) / (n - 1))));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                if (i + 1 < n)
                    bonds.push_back(bondedGridBond(atoms[index(i, j, k)], atoms[index(i + 1, j, k)]));
                if (j + 1 < n)
                    bonds.push_back(bondedGridBond(atoms[index(i, j, k)], atoms[index(i, j + 1, k)]));
                if (k + 1 < n)
                    bonds.push_back(bondedGridBond(atoms[index(i, j, k)], atoms[index(i, j, k + 1)]));
            }
    crystal.setAtoms(makeObjectArray<TQAtom>(std::move(atoms)));
    crystal.setBonds(makeObjectArray<TQBond>(std::move(bonds)));
}

// The cell turned so that bonds lie in front of bonds, as balls on sticks
// with lit bonds: balls `ballFraction` of the atoms' radius (at least 0.1),
// bonds `bondFraction` of the smallest ball.
inline std::shared_ptr<TQCrystal> ballsOnSticksTestCrystal(const std::shared_ptr<TQPlotSpecs> &plotSpecs,
                                                           double ballFraction, double bondFraction)
{
    auto crystal = cell_planes_grid_test::cubicCrystal(plotSpecs, 25.0, -35.0, 10.0);
    crystal->setBondReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(0.6, 0.6, 0.2, 10));
    crystal->setBsSphereRadiusFrac(ballFraction);
    crystal->setMinBSSphereRadius(0.1);
    crystal->setBondRadiusFrac(bondFraction);
    crystal->setModelType(kBallAndStickModel);
    return crystal;
}

// Every solid bond style once in eight bonds: lit and plain, one colour, the
// two atoms' halves, stripes, and the lines of a double bond.
inline constexpr int kEverySolidBondStyle[] = {1, 3, 5, 9, 10, 11, 15, 24};

inline void styleBondsWithEverySolidStyle(TQCrystal &crystal)
{
    const auto bonds = crystal.bonds();
    for (std::size_t index = 0; index < bonds->size(); ++index)
        (*bonds)[index]->setStyle(kEverySolidBondStyle[index % std::size(kEverySolidBondStyle)]);
}
