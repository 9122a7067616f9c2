#pragma once

#include <cstdint>

// What a structure's atom labels show (its atomLabelType); any other value
// shows nothing.
enum AtomLabelContent : int32_t {
    AtomLabelAtomOrSite = 1,      // the atom's label, or its site's
    AtomLabelElementSymbol = 2,   // the principal element symbol
    AtomLabelAtomNumber = 3,      // the 1-based position in the atoms
    AtomLabelViewHeight = 4,      // the view z
    AtomLabelCoordinates = 5,     // the three coordinates
    AtomLabelFractionalHeight = 6, // crystal only: height along the lattice direction facing the viewer
    AtomLabelX = 7,
    AtomLabelY = 8,
    AtomLabelZ = 9,
    AtomLabelAxisNearestView = 10, // the coordinate on the axis most nearly along the view
};
