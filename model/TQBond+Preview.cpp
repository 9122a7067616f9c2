// The legend's picture of a bond style.
#include "model/TQBond.h"

#include "foundation/RecordConversions.h"
#include "model/TQPreviewImageSource.h"

QImage TQBond::previewForStyle_color1_color2_reflectivity_size_graphicsEngine(int32_t style, const QColor &color1,
                                                                              const QColor &color2,
                                                                              ReflectivityRec reflectivity,
                                                                              QSizeF size,
                                                                              TQPreviewImageSource *graphicsEngine)
{
    // Style 0 is settled before the engine is looked at, so the blank picture comes back even when
    // graphicsEngine is null.
    if (style == 0)
        return blankStylePreviewImage();
    if (!graphicsEngine)
        return QImage();
    // The style number is passed on unchecked: 31 or -1 reaches the engine just as 1 does, so the
    // engine has to cope with numbers outside the style table.
    return graphicsEngine->imageForBondWithStyle_color1_color2_reflectivity_size(
        style, colorRecFromColor(color1), colorRecFromColor(color2), reflectivity, size);
}
