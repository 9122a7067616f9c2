/*
 * Looks the blank picture up by name on every call.
 */
#include "model/TQPreviewImageSource.h"

#include "platform/TQResources.h"

QImage blankStylePreviewImage()
{
    return TQResources::imageNamed(QStringLiteral("TQBondStyleBlank"));
}
