// Whether the application follows the user's hands, as the main window shows it.
#include "app/TQWindowController.h"

#include "app/TQAppController.h"

#include "ui_MainWindow.h"

bool TQWindowController::isHandTrackingActive() const
{
    const TQAppController *application = TQAppController::appController();
    // No application controller, as early in start-up or late in shutdown, counts as tracking
    // being off.
    return application && application->isHandTrackingActive();
}

void TQWindowController::setIsHandTrackingActive(bool) {}

void TQWindowController::willChangeIsHandTrackingActive()
{
    // Must run before the application's state changes: didChangeIsHandTrackingActive compares the
    // new state with this one and emits only on a real difference.
    m_handTrackingWasActive = isHandTrackingActive();
}

void TQWindowController::didChangeIsHandTrackingActive()
{
    const bool active = isHandTrackingActive();
    if (active != m_handTrackingWasActive)
        emit isHandTrackingActiveChanged(active);
}

QAction *TQWindowController::toggleHandTrackingMenuItem() const
{
    return m_form ? m_form->toggleHandTracking : nullptr;
}
