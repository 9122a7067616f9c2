#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The version list the update server publishes: a small XML document whose
// "versiondata" element names this product and platform (attributes "name"
// and "platform", in that order and no others) and holds a "versionlist" of
// "version" elements, each with its version text in "number".
//
// The feed is read with the tag scanner below, not with an XML parser: its
// rules are what the server's feeds are written for. A feed with a stray "&",
// a version inside another element or a root that is never closed still
// gives its versions; only the exact header text decides whether the feed is
// this product's. The scanner reads plain text and is bounded: a body larger
// than the cap is not read, and a scan stops after a fixed number of elements.
class TQUpdateFeed
{
public:
    // Larger bodies are not read at all; a real feed is a few hundred bytes.
    static constexpr qint64 maximumBodySize = 64 * 1024;
    // Elements one scan reads at most; a real feed lists a few dozen versions.
    static constexpr int maximumElementCount = 1000;

    // The non-empty version texts of the feed's version list in their order
    // (an element repeated word for word counts once); an empty list when the
    // header is there but the list gives no version; none for a feed that is
    // not this product's or has no version list.
    static std::optional<QStringList> versionsFromFeed_productName_platform(const QByteArray &body,
                                                                           const QString &productName,
                                                                           const QString &platform);
    // `<versiondata name="product" platform="platform">`, the text a feed of
    // this product must hold.
    static QString headerForProductName_platform(const QString &productName, const QString &platform);

    // ---- The tag scanner ------------------------------------------------------------

    // The content of the first element whose opening text begins with "<"
    // and the tag: the text after "<", the tag and one more character up to
    // the first closing tag; an empty text for a self-closing element; none
    // when there is no such element, it does not end, or its closing tag
    // comes before its content could begin.
    static std::optional<QString> substringFromString_delimitedBy(const QString &text, const QString &tag);
    // With `includeTags` the element itself, from its "<" to the end of its
    // closing tag (or of its "/>").
    static std::optional<QString> substringFromString_delimitedBy_includeTags(const QString &text, const QString &tag,
                                                                              bool includeTags);
    // The double-quoted values of the attribute in the elements of the tag,
    // in order: each element is taken once (all copies of it are removed from
    // the text before the next is looked for), an empty value is skipped, an
    // element whose value lacks its closing quote gives nothing, and an element
    // without the attribute or without any quote before its ">" ends the scan.
    // None when any argument is empty.
    static std::optional<QStringList> arrayWithTag_attribute_fromString(const QString &tag, const QString &attribute,
                                                                       const QString &text);
};
