#pragma once

#include <QString>

#include <functional>

// The program's two logs. The process log is a plain line on standard error for
// internal failures ("TQGraphicsEngine detected an OpenGL error: ..."); the
// system log (syslog, under the program's identifier) is reserved for the few
// lines the application controller records. Tests can divert either to a sink.
class TQLog
{
public:
    enum class Level { Debug, Info, Error, Fault };
    using Sink = std::function<void(const QString &message)>;

    static void processLog(const QString &message);
    static void systemLog(const QString &message, Level level = Level::Info);

    // Installs a sink in place of standard error / syslog and returns the previous
    // one; an empty sink restores the default destination.
    static Sink setProcessLogSink(Sink sink);
    static Sink setSystemLogSink(Sink sink);

    static QString programIdentifier();
};
