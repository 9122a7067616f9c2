#pragma once

#include <QString>

#include <stdexcept>

// Thrown when an internal contract is broken: a value of the wrong kind handed
// to a transformer, a renderer asked to draw without its buffers, and the like.
// It signals a programming error, never a problem with the user's input.
class TQInternalInconsistency : public std::logic_error
{
public:
    explicit TQInternalInconsistency(const QString &reason)
        : std::logic_error(reason.toStdString()), m_reason(reason)
    {
    }

    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};
