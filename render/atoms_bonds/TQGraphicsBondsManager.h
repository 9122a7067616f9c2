#pragma once

// Draws the bonds of the structures of one graph view.
class TQGraphicsBondsManager
{
public:
    // ---- Bond style classes -------------------------------------------------
    // Thin cylinders: 15 to 21, 24 to 30.
    static bool isBondStyleThin(int style);
    // Plain (flat-shaded) styles: 9 to 12, 14 to 19, 21.
    static bool isBondStylePlain(int style);
    // Line styles, drawn without cylinders or elbow joints: 2, 4, 6, 7, 8.
    static bool isBondStyleWire(int style);
};
