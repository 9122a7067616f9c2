#pragma once

#include <QString>

#include <set>

// The ligands of a crystal: the elements whose atoms surround the others as
// the vertices of their coordination polyhedra. Bonds join a ligand to a
// non-ligand, the non-ligands of the displayed cell get their whole shells,
// and only non-ligands host polyhedra.
//
// The ligands are the program's anions (O, F, Cl, Br, I) when the crystal has
// any; in a crystal without them, the chalcogens and heavier pnictogens of the
// sulfides, selenides, tellurides, arsenides and antimonides (pyrite, zinc
// blende, nickel arsenide). A crystal whose elements are all of one of these
// kinds, or of none (metals, alloys, borides, the framework elements), has no
// ligands: there every atom bonds to its first shell, whatever its element.
class TQLibraryLigands
{
public:
    explicit TQLibraryLigands(const std::set<QString> &elements);

    bool isLigand(const QString &symbol) const { return m_ligands.count(symbol) > 0; }
    bool empty() const { return m_ligands.empty(); }

private:
    std::set<QString> m_ligands;
};
