#pragma once

#include "foundation/TQAlerts.h"

#include <QStringList>

// Collects the alerts shown while it lives ("message|info" per alert), so a
// test can check them without a modal box blocking it.
class TQAlertCapture
{
public:
    TQAlertCapture()
    {
        m_previous = TQAlerts::setAlertPresenter([this](const QString &text, const std::optional<QString> &info) {
            m_alerts << (info ? text + QLatin1Char('|') + *info : text);
        });
    }
    ~TQAlertCapture() { TQAlerts::setAlertPresenter(m_previous); }
    TQAlertCapture(const TQAlertCapture &) = delete;
    TQAlertCapture &operator=(const TQAlertCapture &) = delete;

    const QStringList &alerts() const { return m_alerts; }

private:
    TQAlerts::AlertPresenter m_previous;
    QStringList m_alerts;
};
