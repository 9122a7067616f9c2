/*
 * Sends one JSON object to a local socket and waits for one line of JSON, using a nested event
 * loop instead of a blocking read. The socket and timer handlers share the received bytes and the
 * time-out flag, and whatever ends the exchange quits the loop. The result is then judged after
 * the loop from what was received. socketNamesWithPrefix() yields names that can be handed to the
 * request method, and both apply the same test of type and owner.
 */
#include "app/TQSiblingMessenger.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QTimer>

#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A socket, and the user's own: nobody else's program is asked anything.
bool siblingIsOwnSocket(const QString &path)
{
    // lstat() looks at the entry itself, so a symbolic link is refused even when it points to a
    // socket.
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode) &&
           status.st_uid == ::geteuid();
}

} // namespace

std::optional<QJsonObject> TQSiblingMessenger::sendRequest_toSocket_timeout(const QJsonObject &request,
                                                                           const QString &socketName,
                                                                           std::chrono::milliseconds timeout,
                                                                           QString *error)
{
    auto fail = [error](const QString &reason) -> std::optional<QJsonObject> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    const QString path = QDir(socketFolder()).filePath(socketName);
    // The name must be a plain entry of the folder: a slash could lead to a path outside it.
    if (socketName.isEmpty() || socketName.contains(QLatin1Char('/')) || !siblingIsOwnSocket(path))
        return fail(QStringLiteral("it is not running"));

    QLocalSocket socket;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QByteArray received;
    bool timedOut = false;
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] {
        socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        // Reads at most one byte beyond the limit, 65537 in all. That extra byte is enough to tell
        // that the reply is too long and to stop.
        received += socket.read(maximumReplySize + 1 - received.size());
        if (received.contains('\n') || received.size() > maximumReplySize)
            loop.quit();
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, [&] { loop.quit(); });
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, [&] { loop.quit(); });

    deadline.start(timeout);
    socket.connectToServer(path);
    // connectToServer() can fail at once, and a quit() sent before exec() has no effect. Without
    // this test the loop would then run until the deadline although the error is already known.
    if (socket.state() != QLocalSocket::UnconnectedState || socket.error() == QLocalSocket::UnknownSocketError)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Picks up bytes still buffered when the loop ended, for instance when the sibling answered
    // and closed at once.
    if (socket.isOpen())
        received += socket.readAll().left(maximumReplySize + 1 - received.size());
    const QString socketError = socket.errorString();
    socket.abort();

    // A complete line wins even if the deadline has passed. Only without one is the reason looked
    // for: time-out first, then a socket error, then a partial or overlong answer.
    const qsizetype end = received.indexOf('\n');
    if (end < 0) {
        if (timedOut)
            return fail(QStringLiteral("no answer within %1 seconds").arg(double(timeout.count()) / 1000.0));
        if (received.isEmpty())
            return fail(socketError);
        return fail(QStringLiteral("the answer was cut short"));
    }
    QJsonParseError parseError;
    const QJsonDocument reply = QJsonDocument::fromJson(received.left(end), &parseError);
    if (parseError.error != QJsonParseError::NoError || !reply.isObject())
        return fail(QStringLiteral("the answer could not be read"));
    return reply.object();
}

QString TQSiblingMessenger::socketFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QStringList TQSiblingMessenger::socketNamesWithPrefix(const QString &prefix)
{
    if (prefix.isEmpty() || socketFolder().isEmpty())
        return {};
    const QDir folder(socketFolder());
    QStringList names;
    // Qt lists sockets as system entries, so they would be missing without QDir::System.
    const QStringList entries =
        folder.entryList({prefix + QLatin1Char('*')}, QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries) {
        // The name filter ignores case and reads wildcards in the prefix; startsWith() holds the
        // match to its exact text.
        if (entry.startsWith(prefix) && siblingIsOwnSocket(folder.filePath(entry)))
            names << entry;
    }
    return names;
}
