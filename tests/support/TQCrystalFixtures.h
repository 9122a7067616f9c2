#pragma once

#include "structure/TQCrystal.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Crystals built in code for tests, from their cell, space-group symbol and
// lattice letter, the generators of the group (closed into the full operator
// list) and the sites. The structure's user defaults must be registered
// before one is made, as for any new crystal.
struct TQTestSiteSpec {
    QString label;
    QString element;
    VectorRec position;
};

struct TQTestCrystalSpec {
    double a, b, c, alpha, beta, gamma;
    QString spaceGroupSymbol;
    char latticeLetter;
    QStringList generators;
    std::vector<TQTestSiteSpec> sites;
};

// A site with one occupant of the element, occupancy 1.
std::shared_ptr<TQSite> makeTestSite(const TQTestSiteSpec &spec);
// The crystal with its reciprocal cell and metric tensors computed.
std::shared_ptr<TQCrystal> makeTestCrystal(const TQTestCrystalSpec &spec);

// Rock salt: F m -3 m, a = 5.6401, Na at 0,0,0 and Cl at 1/2,1/2,1/2.
std::shared_ptr<TQCrystal> makeRockSaltCrystal();
// Rutile: P 42/m n m, a = 4.5937, c = 2.9587, Ti at 0,0,0, O at x,x,0 with x = 0.30478.
std::shared_ptr<TQCrystal> makeRutileCrystal();
// Spinel MgAl2O4: F d -3 m, a = 8.0832, sites given in origin choice 2 (Mg at
// 1/8,1/8,1/8, Al at 1/2,1/2,1/2, O at x,x,x with x = 0.2624) with the
// operators of origin choice 1, which the origin shift 1/8,1/8,1/8 (the
// origin-choice-2 origin seen from origin choice 1) carries over.
std::shared_ptr<TQCrystal> makeSpinelCrystal();
