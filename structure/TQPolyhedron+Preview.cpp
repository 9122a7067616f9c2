// The style lists' picture of a polyhedron style.
#include "structure/TQPolyhedron.h"

#include "model/TQAtomDescriptor.h"
#include "model/TQPreviewImageSource.h"

namespace {

// The polyhedron style that draws nothing.
constexpr int32_t kBlankPolyhedronStyle = 1;

} // namespace

QImage TQPolyhedron::previewForAtom_reflectivity_size_useEllipsoid_frameStyle_graphicsEngine(
    const TQAtomDescriptor *atom, ReflectivityRec reflectivity, QSizeF size, bool useEllipsoid, int32_t frameStyle,
    TQPreviewImageSource *graphicsEngine)
{
    if (!atom || atom->polyStyle() == kBlankPolyhedronStyle)
        return blankStylePreviewImage();
    if (!graphicsEngine)
        return QImage();
    return graphicsEngine->imageForPolyhedronWithAtom_reflectivity_size_useEllipsoid_frameStyle(
        *atom, reflectivity, size, useEllipsoid, frameStyle);
}
