/*
 * Hands a tag's payload view to the RTF reader, or returns none without the tag.
 */
#include "document/TQDecoder.h"

#include "document/TQRTFReader.h"

std::optional<TQAttributedString> TQDecoder::decodeAttributedStringForKey(Tag tag) const
{
    const std::optional<QByteArrayView> payload = dataForKey(tag);
    if (!payload)
        return std::nullopt;
    return TQRTFReader::attributedStringWithRTF(*payload);
}
