#pragma once

#include <QImage>

// The picture of a unit cell that marks the Go menu's random-structure item:
// a cell drawn in perspective with an atom at each corner.
QImage unitCellMenuImage(int size);
