#include "foundation/TQPreviewImageTransformer.h"

#include "app/TQAppController.h"
#include "platform/TQResources.h"

#include <QImage>
#include <QPixmap>

QVariant TQPreviewImageTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid()) {
        const TQAppController *controller = TQAppController::appController();
        return controller != nullptr ? QVariant(controller->crystalImage()) : QVariant();
    }
    if (value.metaType().id() == QMetaType::QImage || value.metaType().id() == QMetaType::QPixmap)
        return value;
    return TQResources::imageNamed(QStringLiteral("TQWarningTriangle"));
}
