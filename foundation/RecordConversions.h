#pragma once

#include "foundation/ValueRecords.h"

#include <QByteArray>
#include <QColor>
#include <QString>

// Conversions of the value records: to and from the colour object, the raw
// bytes of a matrix, and diagnostic descriptions.

// An RGB colour with the record's red, green, blue and alpha.
QColor colorFromColorRec(ColorRec color);
// The colour's RGB components and alpha; an invalid colour (no colour) gives
// opaque black (0,0,0,1).
ColorRec colorRecFromColor(const QColor &color);
// A new colour remapped for red/blue anaglyph stereo (stereoColorFromColor),
// grey when the flag is set; the alpha is the colour's own.
QColor redBlueAdjustedColor(const QColor &color, bool grey);

// The nine doubles, row-major, in the machine's byte order: 72 bytes.
QByteArray dataWithMatrixRec(const MatrixRec &matrix);
// The matrix from the first 72 bytes; shorter data gives the identity.
MatrixRec matrixRecFromData(const QByteArray &data);

// "[ %16.8f %16.8f %16.8f ]", or "NULL vector" without a vector.
QString vectorRecDescription(const VectorRec *vector);
// Three such rows joined by line ends (none after the last), or "NULL matrix".
QString matrixRecDescription(const MatrixRec *matrix);
