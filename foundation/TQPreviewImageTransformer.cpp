/*
 * Chooses a preview picture by the type the QVariant holds, not by its content, so a QImage that
 * is itself null still passes through.
 */
#include "foundation/TQPreviewImageTransformer.h"

#include "foundation/TQStructureKindImages.h"
#include "platform/TQResources.h"

#include <QImage>
#include <QPixmap>

QVariant TQPreviewImageTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid()) {
        const QImage image = TQStructureKindImages::crystalImage();
        // A null logo becomes an invalid QVariant, so the receiver sees no value instead of an
        // empty image.
        return image.isNull() ? QVariant() : QVariant(image);
    }
    if (value.metaType().id() == QMetaType::QImage || value.metaType().id() == QMetaType::QPixmap)
        return value;
    return TQResources::imageNamed(QStringLiteral("TQWarningTriangle"));
}
