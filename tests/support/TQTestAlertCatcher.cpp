/*
 * A repeating timer drives the catcher, so it also runs inside the nested event loop of a modal
 * message box and can end that box with Ok.
 */
#include "tests/support/TQTestAlertCatcher.h"

#include <QApplication>
#include <QMessageBox>

TQTestAlertCatcher::TQTestAlertCatcher()
{
    connect(&m_timer, &QTimer::timeout, this, &TQTestAlertCatcher::closeActiveAlert);
    m_timer.start(5);
}

void TQTestAlertCatcher::closeActiveAlert()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    m_alerts.append({box->text(), box->informativeText()});
    box->done(QMessageBox::Ok);
}
