/*
 * Runs the formatter's reader on the text and keeps only its success and error message; the value
 * read is dropped.
 */
#include "foundation/TQFormatterValidator.h"

#include "foundation/TQFormatter.h"

TQFormatterValidator::TQFormatterValidator(std::shared_ptr<const TQFormatter> formatter, QObject *parent)
    : QValidator(parent)
    , m_formatter(std::move(formatter))
{
}

QValidator::State TQFormatterValidator::validate(QString &input, int &) const
{
    m_lastErrorDescription.clear();
    if (!m_formatter)
        return Acceptable;
    QVariant value;
    QString error;
    if (m_formatter->getObjectValue_forString_errorDescription(&value, input, &error))
        return Acceptable;
    m_lastErrorDescription = error;
    // Not Invalid, because editors block input that validates so, and half-typed text could not be
    // completed.
    return Intermediate;
}
