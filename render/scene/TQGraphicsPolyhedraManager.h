#pragma once

#include <QString>

// Draws the coordination polyhedra that the structures queue: one prefab per
// polyhedron style and structure, rebuilt only when that structure's cards
// change.
//
// The style questions are class operations so that the label placement and
// the style previews can ask them without a manager.
class TQGraphicsPolyhedraManager
{
public:
    // Whether the style draws faces at all: 8, 9, 10, 13, 14, 15.
    static bool polyStyleHasPoly(int style);
    // Translucent face styles: 8, 9, 10.
    static bool polyStyleIsTransparent(int style);
    // Whether a style draws its frame: every style except 2, 7 and 12.
    static bool polyStyleHasOutlines(int style);
    // The program that draws a style's faces; empty for styles that draw none
    // (0, 1, 2, 7, 12). Unknown numbers fall back to the shaded program.
    static QString shaderForPolyStyle(int style);
};
