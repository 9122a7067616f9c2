/*
 * Decodes stored UTF-8 strictly, giving none for malformed bytes rather than text with replacement
 * characters.
 */
#include "document/TQDocumentBytes.h"

#include <QStringDecoder>

std::optional<QString> TQDocumentBytes::textFromUtf8(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    // Stateless also makes a sequence cut off at the end count as an error.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> TQDocumentBytes::textFromNulTerminatedUtf8(QByteArrayView bytes)
{
    if (!bytes.isEmpty() && bytes.back() == '\0')
        bytes.chop(1);
    return textFromUtf8(bytes);
}
