/*
 * Turns the value records into colours, raw bytes and diagnostic text, and back where that is
 * possible. The colour path runs through the two plain conversions, so the stereo adjustment works
 * on a record copy and leaves its argument unchanged.
 */
#include "foundation/RecordConversions.h"

#include "foundation/MatrixMath.h"
#include "foundation/StereoColorRemap.h"

#include <cstring>

QColor colorFromColorRec(ColorRec color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha));
}

ColorRec colorRecFromColor(const QColor &color)
{
    if (!color.isValid())
        return ColorRec(0.0, 0.0, 0.0, 1.0);
    const QColor rgb = color.toRgb();
    return ColorRec(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

QColor redBlueAdjustedColor(const QColor &color, bool grey)
{
    ColorRec adjusted = colorRecFromColor(color);
    // The result is ignored on purpose: black and greys come back unchanged and are still
    // converted to a colour.
    stereoColorFromColor(adjusted, grey);
    return colorFromColorRec(adjusted);
}

QByteArray dataWithMatrixRec(const MatrixRec &matrix)
{
    // This constructor copies the bytes, so the array does not depend on the matrix's lifetime.
    return QByteArray(reinterpret_cast<const char *>(matrix.m), sizeof matrix.m);
}

MatrixRec matrixRecFromData(const QByteArray &data)
{
    MatrixRec matrix = matrixIdentity();
    // Longer data is accepted and its tail ignored.
    if (data.size() >= qsizetype(sizeof matrix.m))
        std::memcpy(matrix.m, data.constData(), sizeof matrix.m);
    return matrix;
}

QString vectorRecDescription(const VectorRec *vector)
{
    if (vector == nullptr)
        return QStringLiteral("NULL vector");
    return QString::asprintf("[ %16.8f %16.8f %16.8f ]", vector->x, vector->y, vector->z);
}

QString matrixRecDescription(const MatrixRec *matrix)
{
    if (matrix == nullptr)
        return QStringLiteral("NULL matrix");
    return vectorRecDescription(&matrix->row[0]) + QLatin1Char('\n') + vectorRecDescription(&matrix->row[1]) +
           QLatin1Char('\n') + vectorRecDescription(&matrix->row[2]);
}
