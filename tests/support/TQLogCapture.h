#pragma once

#include "platform/TQLog.h"

#include <QStringList>

// Collects the process log lines written while it lives, in place of
// standard error.
class TQLogCapture
{
public:
    TQLogCapture()
    {
        m_previous = TQLog::setProcessLogSink([this](const QString &line) { m_lines << line; });
    }
    ~TQLogCapture() { TQLog::setProcessLogSink(m_previous); }
    TQLogCapture(const TQLogCapture &) = delete;
    TQLogCapture &operator=(const TQLogCapture &) = delete;

    const QStringList &lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
    TQLog::Sink m_previous;
};
