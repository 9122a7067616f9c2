#include "app/TQAppController.h"

#include "platform/TQInternalInconsistency.h"

std::atomic<TQAppController *> TQAppController::s_appController{nullptr};

TQAppController::TQAppController(QObject *parent)
    : QObject(parent)
{
    TQAppController *expected = nullptr;
    if (!s_appController.compare_exchange_strong(expected, this))
        throw TQInternalInconsistency(QStringLiteral("TQAppController: a second application controller was created"));
    installAlertBox();
}

TQAppController::~TQAppController()
{
    removeAlertBox();
    TQAppController *expected = this;
    s_appController.compare_exchange_strong(expected, nullptr);
}

TQAppController *TQAppController::appController()
{
    return s_appController.load();
}

std::shared_ptr<TQWindowController> TQAppController::frontWindowController() const
{
    return windowController();
}

std::shared_ptr<TQLibraryController> TQAppController::libraryController() const
{
    return lockedGet(m_libraryController);
}

void TQAppController::setLibraryController(std::shared_ptr<TQLibraryController> controller)
{
    lockedSet(m_libraryController, std::move(controller));
}

std::shared_ptr<TQAboutController> TQAppController::aboutController() const
{
    return lockedGet(m_aboutController);
}

void TQAppController::setAboutController(std::shared_ptr<TQAboutController> controller)
{
    lockedSet(m_aboutController, std::move(controller));
}

std::shared_ptr<TQPreferencesController> TQAppController::preferencesController() const
{
    return lockedGet(m_preferencesController);
}

void TQAppController::setPreferencesController(std::shared_ptr<TQPreferencesController> controller)
{
    lockedSet(m_preferencesController, std::move(controller));
}

std::shared_ptr<TQWindowController> TQAppController::windowController() const
{
    return lockedGet(m_windowController);
}

void TQAppController::setWindowController(std::shared_ptr<TQWindowController> controller)
{
    lockedSet(m_windowController, std::move(controller));
}

QString TQAppController::appVersionString() const
{
    return lockedGet(m_appVersionString);
}

void TQAppController::setAppVersionString(const QString &version)
{
    lockedSet(m_appVersionString, version);
}

QString TQAppController::sysVersionString() const
{
    return lockedGet(m_sysVersionString);
}

void TQAppController::setSysVersionString(const QString &version)
{
    lockedSet(m_sysVersionString, version);
}

QDateTime TQAppController::launchDate() const
{
    return lockedGet(m_launchDate);
}

void TQAppController::setLaunchDate(const QDateTime &date)
{
    lockedSet(m_launchDate, date);
}

std::shared_ptr<TQHandTracker> TQAppController::handTracker() const
{
    return lockedGet(m_handTracker);
}

void TQAppController::setHandTracker(std::shared_ptr<TQHandTracker> tracker)
{
    lockedSet(m_handTracker, std::move(tracker));
}
