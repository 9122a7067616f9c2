#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

#include "platform/TQLog.h"

// Collects the process log lines written while it exists (from any thread)
// instead of printing them, and restores the previous destination after.
class TQTestLogCapture
{
public:
    TQTestLogCapture();
    ~TQTestLogCapture();
    TQTestLogCapture(const TQTestLogCapture &) = delete;
    TQTestLogCapture &operator=(const TQTestLogCapture &) = delete;

    QStringList lines() const;
    bool contains(const QString &line) const { return lines().contains(line); }
    void clear();

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
    TQLog::Sink m_previous;
};
