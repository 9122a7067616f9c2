#pragma once

#include "render/atoms_bonds/BondLabelRecords.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>

class TQBond;
class TQGraphicsLabel;
class TQStructure;

// What the bond distance labels show and where, free of GL: the length
// texts, the distinct texts one atlas holds, and the per-label arrays of a
// structure's labelled bonds.
class TQBondLabelContent
{
public:
    // The key a length is filed under in the atlas: "%.3f" of the length.
    static QString keyForLength(double length);
    // The text shown: "%.3f Å".
    static QString textForLength(double length);
    // The distinct keys of the bonds' lengths, in order of first appearance:
    // bonds whose lengths print alike share one image.
    static QStringList distinctKeysForBonds(std::span<const std::shared_ptr<TQBond>> bonds);

    // The atlas entry of a key; null for a key without an image.
    using LabelLookup = std::function<std::shared_ptr<TQGraphicsLabel>(const QString &key)>;
    // One entry per bond, in order: its image's rectangle (zero without
    // one), the two atoms' stored coordinates, the drawn radius at each atom
    // (0 where the structure's model does not show the atom; the ellipsoid's
    // radius towards the other atom in the thermal-ellipsoid model) and the
    // bond's radius times its style's factor.
    static BondLabelRecords recordsForBonds(std::span<const std::shared_ptr<TQBond>> bonds,
                                            const TQStructure &structure, const LabelLookup &labels);
};
