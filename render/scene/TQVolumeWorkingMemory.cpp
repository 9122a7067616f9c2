#include "render/scene/TQVolumeWorkingMemory.h"

#include "foundation/TQAlerts.h"
#include "platform/TQMainThread.h"

QString TQVolumeWorkingMemory::failureMessage()
{
    return QStringLiteral("Not enough memory to display the volumetric data.");
}

void TQVolumeWorkingMemory::reportFailure(std::size_t count, std::size_t elementBytes, const char *purpose)
{
    const double megabytes = double(count) * double(elementBytes) / (1024.0 * 1024.0);
    const QString info = QString::asprintf("The %s would need %.0f MB.", purpose, megabytes);
    // Volumes are built inside a frame that holds the busy lock; a modal
    // alert there would spin a loop inside the frame, so it waits for the end.
    TQMainThread::runBlockOnMainThreadLater(
        [info] { TQAlerts::showAlertWithMessageText_infoText(failureMessage(), info); });
}
