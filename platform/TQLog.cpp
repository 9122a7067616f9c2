/*
 * Writes each message to standard error or to syslog, unless a sink installed for that log takes
 * it instead. One mutex covers both sinks and both writes, so lines from different threads do not
 * mix and a sink cannot be swapped while it runs.
 */
#include "platform/TQLog.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <mutex>
#include <syslog.h>
#include <unistd.h>

namespace {

std::mutex &logMutex()
{
    static std::mutex mutex;
    return mutex;
}

TQLog::Sink &processSink()
{
    static TQLog::Sink sink;
    return sink;
}

TQLog::Sink &systemSink()
{
    static TQLog::Sink sink;
    return sink;
}

int syslogPriority(TQLog::Level level)
{
    switch (level) {
    case TQLog::Level::Debug: return LOG_DEBUG;
    case TQLog::Level::Info: return LOG_INFO;
    case TQLog::Level::Error: return LOG_ERR;
    case TQLog::Level::Fault: return LOG_CRIT;
    }
    return LOG_INFO;
}

} // namespace

QString TQLog::programIdentifier()
{
    return QStringLiteral("org.pavrolinsketh.viewer");
}

void TQLog::processLog(const QString &message)
{
    // The sink is called with this lock held and the mutex is not recursive, so a sink must not
    // log or set a sink itself.
    std::lock_guard lock(logMutex());
    if (processSink()) {
        processSink()(message);
        return;
    }
    // The message is filled in last, so a %1 in its own text is not taken for a placeholder.
    const QByteArray line = QStringLiteral("%1 Pavrolinsketh[%2] %3\n")
                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")))
                                .arg(::getpid())
                                .arg(message)
                                .toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void TQLog::systemLog(const QString &message, Level level)
{
    std::lock_guard lock(logMutex());
    if (systemSink()) {
        systemSink()(message);
        return;
    }
    // openlog keeps the pointer it is given rather than a copy, so the identifier has to outlive
    // every later syslog call.
    static const QByteArray identifier = programIdentifier().toUtf8();
    static std::once_flag opened;
    std::call_once(opened, [] { ::openlog(identifier.constData(), LOG_PID, LOG_USER); });
    ::syslog(syslogPriority(level), "%s", message.toUtf8().constData());
}

TQLog::Sink TQLog::setProcessLogSink(Sink sink)
{
    std::lock_guard lock(logMutex());
    return std::exchange(processSink(), std::move(sink));
}

TQLog::Sink TQLog::setSystemLogSink(Sink sink)
{
    std::lock_guard lock(logMutex());
    return std::exchange(systemSink(), std::move(sink));
}
