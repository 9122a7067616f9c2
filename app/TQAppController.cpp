/*
 * Keeps one process-wide pointer to the live application controller and the values the rest of the
 * program reads through it. The constructor claims the pointer before it installs the alert box,
 * and the destructor undoes the two in reverse order. Each property goes through its own atomic
 * holder, so a read or write stands alone and two properties set in turn are not seen as one
 * change.
 */
#include "app/TQAppController.h"

#include "platform/TQInternalInconsistency.h"

std::atomic<TQAppController *> TQAppController::s_appController{nullptr};

TQAppController::TQAppController(QObject *parent)
    : QObject(parent)
{
    TQAppController *expected = nullptr;
    // The exchange succeeds only from nullptr, so two threads constructing at once cannot both
    // win. The throw leaves the first controller's pointer untouched, and the destructor does not
    // run for the refused object, whose alert box was never installed.
    if (!s_appController.compare_exchange_strong(expected, this))
        throw TQInternalInconsistency(QStringLiteral("TQAppController: a second application controller was created"));
    installAlertBox();
}

TQAppController::~TQAppController()
{
    removeAlertBox();
    TQAppController *expected = this;
    // Clears the pointer only while it still names this object.
    s_appController.compare_exchange_strong(expected, nullptr);
}

TQAppController *TQAppController::appController()
{
    return s_appController.load();
}

std::shared_ptr<TQWindowController> TQAppController::frontWindowController() const
{
    // The front window is the one main window, null until setWindowController has stored it.
    return windowController();
}

std::shared_ptr<TQLibraryController> TQAppController::libraryController() const
{
    // The caller gets its own shared reference, which keeps the controller alive even if another
    // thread replaces the property meanwhile.
    return m_libraryController.load();
}

void TQAppController::setLibraryController(std::shared_ptr<TQLibraryController> controller)
{
    m_libraryController.store(std::move(controller));
}

std::shared_ptr<TQAboutController> TQAppController::aboutController() const
{
    return m_aboutController.load();
}

void TQAppController::setAboutController(std::shared_ptr<TQAboutController> controller)
{
    m_aboutController.store(std::move(controller));
}

std::shared_ptr<TQPreferencesController> TQAppController::preferencesController() const
{
    return m_preferencesController.load();
}

void TQAppController::setPreferencesController(std::shared_ptr<TQPreferencesController> controller)
{
    m_preferencesController.store(std::move(controller));
}

std::shared_ptr<TQWindowController> TQAppController::windowController() const
{
    return m_windowController.load();
}

void TQAppController::setWindowController(std::shared_ptr<TQWindowController> controller)
{
    m_windowController.store(std::move(controller));
}

QString TQAppController::appVersionString() const
{
    return m_appVersionString.load();
}

void TQAppController::setAppVersionString(const QString &version)
{
    m_appVersionString.store(version);
}

QString TQAppController::sysVersionString() const
{
    return m_sysVersionString.load();
}

void TQAppController::setSysVersionString(const QString &version)
{
    m_sysVersionString.store(version);
}

QDateTime TQAppController::launchDate() const
{
    return m_launchDate.load();
}

void TQAppController::setLaunchDate(const QDateTime &date)
{
    m_launchDate.store(date);
}

std::shared_ptr<TQHandTracker> TQAppController::handTracker() const
{
    return m_handTracker.load();
}

void TQAppController::setHandTracker(std::shared_ptr<TQHandTracker> tracker)
{
    m_handTracker.store(std::move(tracker));
}
