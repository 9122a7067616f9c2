#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Talks to a running sibling program over the local socket it listens on:
// a socket named after its identifier in the user's runtime folder (which
// only the user can enter), one JSON object on one line out, one line of JSON
// back, within a time-out. Sockets that belong to another user are never
// spoken to. The wait runs the event loop, so the program keeps drawing while
// the sibling answers.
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

    // The user's runtime folder, where siblings listen.
    static QString socketFolder();
    // The names of the user's own sockets in that folder that begin with the
    // prefix, in name order: the siblings that may be running.
    static QStringList socketNamesWithPrefix(const QString &prefix);
};
