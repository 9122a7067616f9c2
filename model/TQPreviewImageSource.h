#pragma once

#include "foundation/ValueRecords.h"

#include <QImage>
#include <QSizeF>

#include <cstdint>

class TQAtomDescriptor;

// Draws the small pictures of one atom, ellipsoid, bond or polyhedron style
// that the legend, the style lists and a structure's atom previews show. The
// renderer's style previews of a graph view implement it: each picture is
// drawn under the busy lock of the view's graphics engine into its offscreen
// preview target. It is the graphics-engine argument of the model's preview
// operations, which ask it only for styles that draw something. Sizes are in
// points.
//
// Every operation answers an image, also for a style it cannot draw (an
// obsolete polyhedron style gives a picture without the polyhedron).
class TQPreviewImageSource
{
public:
    virtual ~TQPreviewImageSource() = default;

    // One atom (or site) in its sphere style and colour.
    virtual QImage imageForAtom_withReflectivity_size(const TQAtomDescriptor &atom, ReflectivityRec reflectivity,
                                                      QSizeF size) = 0;
    // One ellipsoid in the style, or with sphere set a sphere.
    virtual QImage imageForEllipsoidWithStyle_sphere_color_reflectivity_size(int32_t style, bool sphere,
                                                                             ColorRec color,
                                                                             ReflectivityRec reflectivity,
                                                                             QSizeF size) = 0;
    // One bond of the style with the two colours, drawn at twice the size in
    // pixels.
    virtual QImage imageForBondWithStyle_color1_color2_reflectivity_size(int32_t style, ColorRec color1,
                                                                         ColorRec color2,
                                                                         ReflectivityRec reflectivity,
                                                                         QSizeF size) = 0;
    // The polyhedron style the atom (or site) carries, around its sphere or,
    // with useEllipsoid, its ellipsoid style, in its colour.
    virtual QImage imageForPolyhedronWithAtom_reflectivity_size_useEllipsoid_frameStyle(
        const TQAtomDescriptor &atom, ReflectivityRec reflectivity, QSizeF size, bool useEllipsoid,
        int32_t frameStyle) = 0;
};

// What a preview shows for a style that draws nothing: the bundle image
// "TQBondStyleBlank".
QImage blankStylePreviewImage();
