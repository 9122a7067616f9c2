#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Talks to a running sibling program over the local socket it listens on
// (named after its identifier): one JSON object on one line out, one line of
// JSON back, within a time-out. The wait runs the event loop, so the program
// keeps drawing while the sibling answers.
class TQSiblingMessenger
{
public:
    static constexpr qint64 maximumReplySize = 64 * 1024;

    // The reply, or none with `error` telling why (not running, no answer in
    // time, an answer that is not a JSON object).
    static std::optional<QJsonObject> sendRequest_toSocket_timeout(const QJsonObject &request,
                                                                  const QString &socketName,
                                                                  std::chrono::milliseconds timeout,
                                                                  QString *error = nullptr);

    // The names of the sockets in the local-socket folder that begin with the
    // prefix, in name order: the siblings that may be running.
    static QStringList socketNamesWithPrefix(const QString &prefix);
};
