/*
 * Computes the matrices and returns the number tables from which bond-style pictures are composed.
 * Everything here is a pure function of its arguments, with no shared state. Styles are bare
 * integers: the listed ones get their own values and the others fall to a default, so a new style
 * needs a look at each function that tests the number.
 */
#include "render/engine/TQGraphicsCylinderPreview.h"

#include "render/engine/TQBondStyles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPreviewTurn = 0.35f;

} // namespace

GLMatrix4 TQGraphicsCylinderPreview::previewProjection()
{
    GLMatrix4 projection;
    projection.at(0, 0) = 0.5f;
    projection.at(1, 1) = 1.0f;
    // The negative sign flips depth: z = 2 goes to -1, the near side, and z = -2 to +1.
    projection.at(2, 2) = -0.5f;
    projection.at(3, 3) = 1.0f;
    return projection;
}

GLMatrix4 TQGraphicsCylinderPreview::polyPreviewProjection(QSizeF previewSize)
{
    // The height must not be zero. A 400 x 200 picture has aspect 2 and shows x in [-4, 4]; a 200
    // x 400 one has aspect 0.5 and shows y in [-4, 4].
    const float aspect = float(previewSize.width()) / float(previewSize.height());
    if (previewSize.width() > previewSize.height())
        return glMatrixMakeOrtho(-2.0f * aspect, 2.0f * aspect, -2.0f, 2.0f, -2.0f, 2.0f);
    return glMatrixMakeOrtho(-2.0f, 2.0f, -2.0f / aspect, 2.0f / aspect, -2.0f, 2.0f);
}

float TQGraphicsCylinderPreview::previewRadiusForStyle(int style)
{
    if (style == 15 || style == 24)
        return 0.25f;
    if (style == 16 || style == 25)
        return 0.2f;
    return TQBondStyles::isBondStyleThin(style) ? 0.25f : 0.75f;
}

float TQGraphicsCylinderPreview::outlineRadiusForStyle(int style)
{
    // Unlike in previewRadiusForStyle, styles 24 and 25 go on to the thin test here.
    if (style == 15)
        return 0.25f;
    if (style == 16)
        return 0.2f;
    return TQBondStyles::isBondStyleThin(style) ? 0.25f : 0.75f;
}

GLMatrix4 TQGraphicsCylinderPreview::previewRotationForOffset(float offsetX, float offsetY)
{
    // The translation acts first, so a sideways offset is turned along with the cylinder.
    return glMatrixMultiply(glMatrixMakeRotation(kPreviewTurn, 0.0f, 1.0f, 0.0f),
                            glMatrixMakeTranslation(offsetX, offsetY, 0.0f));
}

GLMatrix4 TQGraphicsCylinderPreview::outlineBaseTransform(float verticalOffset)
{
    // Built from its columns: Rz(pi/2) in floats would leave residues.
    const float c = std::cos(kPreviewTurn);
    const float s = std::sin(kPreviewTurn);
    GLMatrix4 base;
    // Each inner list is a column, the image of one axis: the cylinder's y axis goes to (-c, 0,
    // s), about (-0.94, 0, 0.34).
    const float columns[4][4] = {{0, 1, 0, 0}, {-c, 0, s, 0}, {s, 0, c, 0}, {0, verticalOffset, 0, 1}};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            base.at(row, column) = columns[column][row];
    return base;
}

std::vector<TQGraphicsCylinderPreview::Segment> TQGraphicsCylinderPreview::segmentsForStyle(int style)
{
    switch (style) {
    case 13:
    case 20:
    case 22:
    case 29:
        // Five dashes of length 0.5 with gaps of 0.25 fill the same span as a solid bond.
        return {{0, 0, -1.75f, -1.25f}, {0, 0, -1.0f, -0.5f}, {0, 0, -0.25f, 0.25f}, {0, 0, 0.5f, 1.0f},
                {0, 0, 1.25f, 1.75f}};
    case 14:
    case 21:
    case 23:
    case 30:
        return {};
    case 15:
    case 24:
        // The offsets go with the preview radii: at 0.4 either side and radius 0.25 the cylinders
        // stand 0.3 apart.
        return {{0, -0.4f, -1.75f, 1.75f}, {0, 0.4f, -1.75f, 1.75f}};
    case 16:
    case 25:
        return {{0, -0.5f, -1.75f, 1.75f}, {0, 0, -1.75f, 1.75f}, {0, 0.5f, -1.75f, 1.75f}};
    default:
        return {{0, 0, -1.75f, 1.75f}};
    }
}

std::vector<float> TQGraphicsCylinderPreview::ringPositionsForStyle(int style)
{
    int count = 2;
    if (style == 10 || style == 18)
        count = 3;
    else if (style == 11 || style == 19)
        count = 10;
    // Needs at least two rings. Three rings give a spacing of 1.75 and heights 1.75, 0 and -1.75.
    const float spacing = 3.5f / float(count - 1);
    std::vector<float> positions;
    float y = 1.75f;
    for (int ring = 0; ring < count; ++ring) {
        positions.push_back(y);
        y -= spacing;
    }
    return positions;
}

GLMatrix4 TQGraphicsCylinderPreview::bondRotationFromPoint_toPoint(Point from, Point to)
{
    const float dx = from[0] - to[0];
    const float dy = from[1] - to[1];
    const float dz = from[2] - to[2];
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Written as a negation so that a NaN length also gives the identity.
    if (!(length > 0.0f))
        return glMatrixIdentity();
    const float ux = dx / length;
    const float uy = dy / length;
    const float uz = dz / length;
    // (0, 1, 0) x d
    const float axisX = uz;
    const float axisZ = -ux;
    if (!(axisX * axisX + axisZ * axisZ > 0.0f))
        return glMatrixIdentity();
    // The difference above points backwards, from the second point to the first, and the added pi
    // turns the axis round again. For a bond from the origin to (1, 0, 0), the axis is +z and the
    // angle 270 degrees, which takes +y to +x. The clamp keeps a rounded value just past 1 from
    // making acos return NaN.
    const float angle = std::acos(std::clamp(uy, -1.0f, 1.0f)) + std::numbers::pi_v<float>;
    return glMatrixMakeRotation(angle, axisX, 0.0f, axisZ);
}

std::array<TQGraphicsCylinderPreview::Point, 4> TQGraphicsCylinderPreview::polyPreviewCorners()
{
    return {{{0.4f, 1.6f, 0.0f}, {-1.6f, -1.0f, -0.7f}, {1.7f, -0.7f, -0.9f}, {1.2f, -1.6f, 0.9f}}};
}
