/*
 * Swaps in a sink that appends each line under a mutex, keeps the sink it replaced, and puts that
 * one back on destruction.
 */
#include "tests/support/TQTestLogCapture.h"

TQTestLogCapture::TQTestLogCapture()
{
    m_previous = TQLog::setProcessLogSink([this](const QString &line) {
        std::lock_guard lock(m_mutex);
        m_lines.append(line);
    });
}

TQTestLogCapture::~TQTestLogCapture()
{
    TQLog::setProcessLogSink(m_previous);
}

QStringList TQTestLogCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

void TQTestLogCapture::clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}
