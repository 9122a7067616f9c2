#pragma once

// Sets of bond render styles that decide how a bond is drawn: the bond
// renderer, the atom renderer's elbow joints and the bond previews ask them.
class TQBondStyles
{
public:
    // Styles drawn with a bond outline: 9 to 13, 15 to 20.
    static bool doesBondStyleHaveOutlines(int style);
    // Thin cylinders: 15 to 21, 24 to 30.
    static bool isBondStyleThin(int style);
    // Line styles: 2, 4, 6, 7, 8.
    static bool isBondStyleWire(int style);
    // Plain styles: 9 to 12, 14 to 19, 21.
    static bool isBondStylePlain(int style);
    // Rendered styles: 1, 3, 5, 23 to 28, 30.
    static bool isBondStyleRendered(int style);
};
