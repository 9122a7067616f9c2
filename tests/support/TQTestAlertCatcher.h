#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Answers the modal alerts (QMessageBox) that code under test runs on the GUI
// thread: while it exists it looks for an active modal message box every few
// milliseconds, records its text and informative text, and closes it. Create
// it on the GUI thread, before the code that shows the alert.
class TQTestAlertCatcher : public QObject
{
public:
    struct Alert {
        QString text;
        QString informativeText;
    };

    TQTestAlertCatcher();

    const QList<Alert> &alerts() const { return m_alerts; }

private:
    void closeActiveAlert();

    QTimer m_timer;
    QList<Alert> m_alerts;
};
