#pragma once

#include <QString>
#include <QValidator>

#include <memory>

class TQFormatter;

// Checks the text of an editor against a formatter's reader: text the
// formatter reads is acceptable, any other text is still being typed. The
// reader's message for the last refused text is kept for the editor to show.
class TQFormatterValidator : public QValidator
{
public:
    explicit TQFormatterValidator(std::shared_ptr<const TQFormatter> formatter, QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;

    std::shared_ptr<const TQFormatter> formatter() const { return m_formatter; }
    // Empty after acceptable text.
    QString lastErrorDescription() const { return m_lastErrorDescription; }

private:
    std::shared_ptr<const TQFormatter> m_formatter;
    mutable QString m_lastErrorDescription;
};
