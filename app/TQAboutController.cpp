/*
 * Builds the About box when it is first asked for and keeps it for every later request.
 * showWindow() goes through window(), which lays out the dialog, sets the logo, lets
 * windowDidLoad() write title and version, and then places the box on the screen.
 */
#include "app/TQAboutController.h"

#include "app/TQAppController.h"
#include "library/TQWindowPlacement.h"
#include "platform/TQResources.h"

#include "ui_AboutWindow.h"

#include <QDialog>
#include <QPixmap>

TQAboutController::TQAboutController(QObject *parent) : QObject(parent)
{
}

TQAboutController::~TQAboutController() = default;

void TQAboutController::init()
{
    m_window.reset();
}

QDialog *TQAboutController::window()
{
    if (!m_window) {
        m_window = std::make_unique<QDialog>();
        // The form holds just pointers to the widgets, which belong to the dialog, so it can go
        // out of scope here.
        Ui::AboutWindow form;
        form.setupUi(m_window.get());
        m_versionField = form.versionField;
        // The logo keeps its proportions inside 96 x 96: one of 200 x 100 becomes 96 x 48.
        const QImage logo = TQResources::imageNamed(QStringLiteral("TQCrystalLogo"));
        if (!logo.isNull())
            form.logoView->setPixmap(
                QPixmap::fromImage(logo.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        windowDidLoad();
        TQWindowPlacement::centreWindowOnScreenOf(m_window.get(), nullptr);
        TQWindowPlacement::keepOnScreen(m_window.get());
    }
    return m_window.get();
}

void TQAboutController::windowDidLoad()
{
    if (!m_window)
        return;
    m_window->setWindowTitle(QStringLiteral("About Pavrolinsketh"));
    const TQAppController *app = TQAppController::appController();
    const QString version = app ? app->appVersionString() : QString();
    if (m_versionField)
        m_versionField->setText(QStringLiteral("Version %1").arg(version));
}

void TQAboutController::showWindow()
{
    QDialog *box = window();
    box->show();
    box->raise();
    box->activateWindow();
}
