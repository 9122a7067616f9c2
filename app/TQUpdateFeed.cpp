/*
 * Turns the bytes of an update feed into a list of version texts by plain text search. The body
 * has to pass the size cap, the UTF-8 check and the header match in turn; then the scanner cuts
 * out the version list and collects the attribute values of its elements. The functions keep no
 * state between calls. No result means that the feed gives no answer, while an empty list means
 * that its header and list were found but held no version.
 */
#include "app/TQUpdateFeed.h"

#include "platform/TQLog.h"

#include <QStringDecoder>

namespace {

void updateFeedLog(const QString &reason)
{
    TQLog::processLog(QStringLiteral("TQUpdateFeed ignored the update feed: %1").arg(reason));
}

// The attribute's double-quoted value in an element, read from just after the
// attribute's name up to the element's first ">": the value when both quotes
// are there, an empty text when only the opening one is, none without a quote.
std::optional<QString> updateFeedQuotedValue(const QString &element, qsizetype from)
{
    qsizetype opening = -1;
    // The walk stops at the first ">" even between quotes: for ="1>2" only the opening quote is
    // seen, and the result is an empty text.
    for (qsizetype at = from; at < element.size() && element[at] != u'>'; ++at) {
        if (element[at] != u'"')
            continue;
        if (opening >= 0)
            return element.mid(opening + 1, at - opening - 1);
        opening = at;
    }
    if (opening >= 0)
        return QString();
    return std::nullopt;
}

} // namespace

QString TQUpdateFeed::headerForProductName_platform(const QString &productName, const QString &platform)
{
    return QStringLiteral("<versiondata name=\"%1\" platform=\"%2\">").arg(productName, platform);
}

std::optional<QStringList> TQUpdateFeed::versionsFromFeed_productName_platform(const QByteArray &body,
                                                                              const QString &productName,
                                                                              const QString &platform)
{
    if (body.isEmpty())
        return std::nullopt;
    // Tested before decoding, so an oversized body is never converted to text; exactly 65536 bytes
    // still pass.
    if (body.size() > maximumBodySize) {
        updateFeedLog(QStringLiteral("%1 bytes is larger than the %2 bytes allowed").arg(body.size()).arg(maximumBodySize));
        return std::nullopt;
    }
    // Stateless makes a character cut off at the end of the body an error instead of keeping it
    // for a next call. The conversion runs when the result is assigned to the QString, so
    // hasError() has to be asked after that.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (utf8.hasError()) {
        updateFeedLog(QStringLiteral("the text is not UTF-8"));
        return std::nullopt;
    }
    if (!text.contains(headerForProductName_platform(productName, platform)))
        return std::nullopt;
    // Tags are matched by their beginning, so "<version" would also find "<versiondata" and
    // "<versionlist"; cutting out the list's content first keeps those two out of the scan.
    const std::optional<QString> list = substringFromString_delimitedBy(text, QStringLiteral("versionlist"));
    if (!list)
        return std::nullopt;
    // The scan gives none for an empty text, as from a self-closing list; here that becomes an
    // empty list.
    return arrayWithTag_attribute_fromString(QStringLiteral("version"), QStringLiteral("number"), *list)
        .value_or(QStringList());
}

std::optional<QString> TQUpdateFeed::substringFromString_delimitedBy(const QString &text, const QString &tag)
{
    return substringFromString_delimitedBy_includeTags(text, tag, false);
}

std::optional<QString> TQUpdateFeed::substringFromString_delimitedBy_includeTags(const QString &text,
                                                                                const QString &tag, bool includeTags)
{
    if (text.isEmpty() || tag.isEmpty())
        return std::nullopt;
    const QString opening = QLatin1Char('<') + tag;
    const qsizetype start = text.indexOf(opening);
    if (start < 0)
        return std::nullopt;
    const QStringView rest = QStringView(text).mid(start);
    const qsizetype firstClose = rest.indexOf(u'>');
    if (firstClose < 0)
        return std::nullopt;
    const qsizetype selfClosing = rest.indexOf(u"/>");
    if (selfClosing >= 0 && selfClosing < firstClose)
        return includeTags ? rest.left(selfClosing + 2).toString() : QString();

    const QString closing = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype end = rest.indexOf(closing);
    if (end < 0)
        return std::nullopt;
    if (includeTags)
        return rest.left(end + closing.size()).toString();
    // The content begins after "<", the tag and one more character: the ">"
    // of a plain opening tag. A closing tag before that ends no content.
    const qsizetype contentStart = opening.size() + 1;
    // For "versionlist" the opening text has 12 characters, so content starts at 13; in
    // "<versionlist></versionlist>" the closing tag is at 13 too, and the content is an empty
    // text, not none.
    if (end < contentStart)
        return std::nullopt;
    return rest.mid(contentStart, end - contentStart).toString();
}

std::optional<QStringList> TQUpdateFeed::arrayWithTag_attribute_fromString(const QString &tag,
                                                                          const QString &attribute,
                                                                          const QString &text)
{
    if (text.isEmpty() || tag.isEmpty() || attribute.isEmpty())
        return std::nullopt;
    QStringList values;
    QString remaining = text;
    for (int element = 0; element < maximumElementCount; ++element) {
        const std::optional<QString> found = substringFromString_delimitedBy_includeTags(remaining, tag, true);
        if (!found || found->isEmpty())
            break;
        // This moves the scan forward: without it the next pass would find the same element again.
        remaining.remove(*found);
        const qsizetype named = found->indexOf(attribute);
        if (named < 0 || named + attribute.size() >= found->size())
            break;
        const std::optional<QString> value = updateFeedQuotedValue(*found, named + attribute.size());
        if (!value)
            break;
        if (!value->isEmpty())
            values << *value;
    }
    return values;
}
