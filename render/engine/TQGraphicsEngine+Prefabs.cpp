// The style previews' meshes, made at their first use, and images redrawn
// for upload at the view's density.
#include "render/engine/TQGraphicsEngine.h"

#include "foundation/TQFonts.h"
#include "render/engine/TQAxisArrowGeometry.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphicsCylinder.h"
#include "render/engine/TQGraphicsPolyhedron.h"
#include "render/engine/TQGraphicsSphere.h"

#include <QImage>
#include <QPainter>

namespace {

// Returns a reference to the member passed in, so a later call finds the mesh already there. If
// create() gives null, null is returned and the next call tries again.
template <class Prefab>
const std::shared_ptr<Prefab> &madeOnFirstUse(std::shared_ptr<Prefab> &prefab)
{
    if (!prefab)
        prefab = Prefab::create();
    return prefab;
}

} // namespace

const std::shared_ptr<TQGraphicsSphere> &TQGraphicsEngine::previewSphere()
{
    return madeOnFirstUse(m_graphicsSphere);
}

const std::shared_ptr<TQGraphicsCylinder> &TQGraphicsEngine::previewCylinder()
{
    return madeOnFirstUse(m_graphicsCylinder);
}

const std::shared_ptr<TQGraphicsPolyhedron> &TQGraphicsEngine::previewPolyhedron()
{
    return madeOnFirstUse(m_graphicsPolyhedron);
}

// The size comes from the image's points, not its pixels: 100 x 50 points at a backing scale of 2
// give 200 x 100 pixels. Fractions of a pixel are cut off.
QImage TQGraphicsEngine::rgbaBitmapImageRefForImage(const QImage &image) const
{
    const double backing = backingScaleFactor();
    const QSizeF points = image.deviceIndependentSize();
    QImage bitmap(int(points.width() * backing), int(points.height() * backing),
                  QImage::Format_RGBA8888_Premultiplied);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    // Source replaces the pixels, alpha included, instead of blending them over the cleared
    // bitmap.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(0, 0, bitmap.width(), bitmap.height()), image);
    return bitmap;
}
