#include "app/TQUpdateFeed.h"

#include "platform/TQLog.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

void updateFeedLog(const QString &reason)
{
    TQLog::processLog(QStringLiteral("TQUpdateFeed ignored the update feed: %1").arg(reason));
}

// Exactly name="product" then platform="platform", nothing else.
bool updateFeedHeaderMatches(const QXmlStreamAttributes &attributes, const QString &productName,
                             const QString &platform)
{
    return attributes.size() == 2 && attributes[0].qualifiedName() == QLatin1String("name") &&
           attributes[0].value() == productName && attributes[1].qualifiedName() == QLatin1String("platform") &&
           attributes[1].value() == platform;
}

struct UpdateFeedScan {
    bool headerFound = false;
    QStringList versions;
};

// Walks the whole document, so that a feed broken after its version list is
// still refused as a whole.
UpdateFeedScan scanUpdateFeed(QXmlStreamReader &reader, const QString &productName, const QString &platform)
{
    UpdateFeedScan scan;
    int headerDepth = -1;
    int listDepth = -1;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth == listDepth)
                listDepth = -1;
            if (depth == headerDepth)
                headerDepth = -1;
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = reader.name();
        if (name == QLatin1String("versiondata") && headerDepth < 0 &&
            updateFeedHeaderMatches(reader.attributes(), productName, platform)) {
            scan.headerFound = true;
            headerDepth = depth;
        } else if (name == QLatin1String("versionlist") && headerDepth > 0 && listDepth < 0) {
            listDepth = depth;
        } else if (name == QLatin1String("version") && listDepth > 0 && depth == listDepth + 1) {
            const QString number = reader.attributes().value(QLatin1String("number")).toString();
            if (!number.isEmpty() && !scan.versions.contains(number))
                scan.versions << number;
        }
    }
    return scan;
}

} // namespace

std::optional<QStringList> TQUpdateFeed::versionsFromFeed_productName_platform(const QByteArray &body,
                                                                              const QString &productName,
                                                                              const QString &platform)
{
    if (body.isEmpty())
        return std::nullopt;
    if (body.size() > maximumBodySize) {
        updateFeedLog(QStringLiteral("%1 bytes is larger than the %2 bytes allowed").arg(body.size()).arg(maximumBodySize));
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (utf8.hasError()) {
        updateFeedLog(QStringLiteral("the text is not UTF-8"));
        return std::nullopt;
    }

    QXmlStreamReader reader(text);
    const UpdateFeedScan scan = scanUpdateFeed(reader, productName, platform);
    if (reader.hasError()) {
        updateFeedLog(QStringLiteral("malformed XML at line %1, column %2 (%3)")
                          .arg(reader.lineNumber())
                          .arg(reader.columnNumber())
                          .arg(reader.errorString()));
        return std::nullopt;
    }
    if (!scan.headerFound)
        return std::nullopt;
    return scan.versions;
}
