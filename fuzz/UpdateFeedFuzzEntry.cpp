// libFuzzer entry for the update feed: the bytes are read as a feed of this
// program, and their text goes through the tag scanner's operations directly
// (a feed rarely carries the exact header by chance). Whatever the bytes, the
// scan ends, stays bounded and reads inside the text; every version found is
// one the comparison can take.
#include "app/TQUpdateFeed.h"
#include "foundation/NumberHelpers.h"
#include "platform/TQLog.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

volatile std::uint64_t g_updateFeedSink = 0;

void consumeVersions(const std::optional<QStringList> &versions)
{
    if (!versions)
        return;
    if (versions->size() > TQUpdateFeed::maximumElementCount)
        __builtin_trap();
    for (const QString &version : *versions) {
        if (version.isEmpty())
            __builtin_trap();
        g_updateFeedSink = g_updateFeedSink + versionNumberFromString(version.toUtf8().constData());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool quiet = (TQLog::setProcessLogSink([](const QString &) {}), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    consumeVersions(TQUpdateFeed::versionsFromFeed_productName_platform(bytes, QStringLiteral("Pavrolinsketh"),
                                                                        QStringLiteral("Linux")));
    if (bytes.size() > TQUpdateFeed::maximumBodySize)
        return 0;
    const QString text = QString::fromUtf8(bytes);
    consumeVersions(TQUpdateFeed::arrayWithTag_attribute_fromString(QStringLiteral("version"), QStringLiteral("number"), text));
    for (const bool includeTags : {false, true}) {
        if (const std::optional<QString> element =
                TQUpdateFeed::substringFromString_delimitedBy_includeTags(text, QStringLiteral("versionlist"), includeTags)) {
            if (element->size() > text.size())
                __builtin_trap();
            g_updateFeedSink = g_updateFeedSink + std::uint64_t(element->size());
        }
    }
    return 0;
}
