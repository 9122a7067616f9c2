#pragma once

#include "TQLibraryElementTable.h"
#include "TQLibraryStructure.h"

#include <QString>

// Display settings of the library's structures: element colours and radii
// from the program's element tables (ionic radii for crystals, covalent radii
// for molecules), sphere, polyhedron and ellipsoid styles and bond styles from
// the model classes' class-wide values.
class TQLibraryAppearance
{
public:
    // Registers the factory values of every class whose settings the builder
    // reads, in the user-defaults store in use. The builder runs on an
    // isolated store, so the documents never carry a user's preferences.
    static void registerFactoryDefaults();

    // Reads the element tables from the program's resources folder.
    static TQLibraryAppearance loadFromResources(const QString &resourcesPath);

    // The element's colour and radius from the ionic table (crystals) or the
    // covalent one (molecules), the class-wide styles, anions in the anion
    // polyhedron style.
    TQLibraryDrawingStyle styleForSymbol(const QString &symbol, bool molecule) const;
    // A crystal atom shows as its site.
    static void styleAtomFromSite(TQLibraryAtom &atom, const TQLibrarySite &site);
    // A bonding rule in the class-wide bond style, coloured by its two elements.
    TQLibraryBondRule bondRule(const QString &fromSymbol, const QString &toSymbol, double minDistance,
                               double maxDistance, bool molecule) const;
    double covalentRadius(const QString &symbol) const { return m_covalent.radiusForSymbol(symbol); }

private:
    TQLibraryElementTable m_ionic;
    TQLibraryElementTable m_covalent;
};
