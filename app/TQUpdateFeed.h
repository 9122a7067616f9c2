#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The version list the update server publishes: an XML document whose
// "versiondata" element names this product and platform (attributes "name"
// and "platform", in that order and no others) and holds a "versionlist" of
// "version" elements, each with its version text in "number".
//
// The feed comes from the network, so it is read with an XML reader and
// trusted for nothing: a body that is not well-formed UTF-8 XML, is larger
// than the cap, or does not carry this product's header gives no versions.
class TQUpdateFeed
{
public:
    // Larger bodies are not read at all; a real feed is a few hundred bytes.
    static constexpr qint64 maximumBodySize = 256 * 1024;

    // The distinct non-empty version texts of the feed in their order; an
    // empty list when the header matches but lists nothing; none for a feed
    // that is not this product's or cannot be read (a process-log line says why).
    static std::optional<QStringList> versionsFromFeed_productName_platform(const QByteArray &body,
                                                                           const QString &productName,
                                                                           const QString &platform);
};
