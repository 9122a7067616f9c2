/*
 * Builds a sorted index over the records of a tagged container, then converts payloads to typed
 * values on request. initWithData fills m_entries in one scan, and entryForKey finds a tag there
 * by binary search. Fixed-width values go through getBytes_forKey, which zero-fills short
 * payloads, so a default applies when the tag is absent, not when the payload is short. Strings,
 * arrays and images take the whole payload from dataForKey and do their own size checks.
 */
#include "document/TQDecoder.h"

#include "document/ContainerWalk.h"
#include "document/TQDocumentBytes.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQReflectivity.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads the tag in the machine's own byte order, so index and lookup must both build their codes
// here. On a little-endian machine "ABCD" gives 0x44434241, so the sorted order is not
// alphabetical.
std::uint32_t tagCode(const char *bytes)
{
    std::uint32_t code;
    std::memcpy(&code, bytes, sizeof code);
    return code;
}

// Walks the records of a container, calling visit(tagBytes, offset, length)
// for each complete record whose tag can be asked for (ContainerWalk::records:
// a run of empty records ends the container). Returns false when a record's
// payload runs past the end.
template <class Visitor>
bool scanRecords(QByteArrayView data, Visitor &&visit)
{
    // Any ending other than an overrun counts as complete, so a short tail or a run of empty
    // records keeps the records already visited.
    return ContainerWalk::records(ContainerWalk::MemorySource{data.data()}, 0, data.size(), visit).end !=
           ContainerWalk::End::Overrun;
}

// A stable sort by tag. A record holds a few dozen tags at most, often
// already in order: insertion sort needs no buffer, where std::stable_sort
// would allocate one for every record decoded (millions in a large document,
// on every core at once). Longer lists still go to std::stable_sort.
template <class Iterator>
void sortEntriesByTag(Iterator begin, Iterator end)
{
    constexpr std::ptrdiff_t kInsertionSortLimit = 64;
    if (end - begin > kInsertionSortLimit) {
        std::stable_sort(begin, end, [](const auto &a, const auto &b) { return a.tag < b.tag; });
        return;
    }
    for (Iterator next = begin + (begin != end); next < end; ++next) {
        const auto entry = *next;
        Iterator hole = next;
        // The strict comparison stops at an equal tag, which keeps duplicates in file order: tags
        // 5, 3, 5 become 3, 5, 5 with the later 5 still last.
        for (; hole != begin && entry.tag < (hole - 1)->tag; --hole)
            *hole = *(hole - 1);
        *hole = entry;
    }
}

} // namespace

void TQDecoder::initWithData(QByteArrayView data)
{
    m_sourceData = data;
    m_entries.clear();
    const bool complete = scanRecords(data, [this](const char *tag, qint64 offset, qint64 length) {
        m_entries.append(Entry{tagCode(tag), std::uint32_t(length), offset});
    });
    // Entries seen before the overrun are already in the list and must go too. m_sourceData stays
    // set, so sourceLength() still reports the full size.
    if (!complete) {
        m_entries.clear();
        return;
    }
    // Order by tag, keeping the file order within a tag, then keep the last
    // record of each tag.
    sortEntriesByTag(m_entries.begin(), m_entries.end());
    // Compacts in place: kept never exceeds i, so no unread entry is overwritten. For tags A, A, B
    // the entries at 1 and 2 move to 0 and 1, and the list shrinks to 2.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const bool lastOfTag = i + 1 == m_entries.size() || m_entries[i + 1].tag != m_entries[i].tag;
        if (lastOfTag)
            m_entries[kept++] = m_entries[i];
    }
    m_entries.resize(kept);
}

std::optional<TQDecoder::TagMap> TQDecoder::dictionaryForData(QByteArrayView data)
{
    TagMap map;
    const bool complete = scanRecords(data, [&map, data](const char *tag, qint64 offset, qint64 length) {
        // insert() replaces an earlier value, so the last record of a tag wins here as well.
        map.insert(QString::fromUtf8(tag, 4), data.sliced(offset, length));
    });
    if (!complete)
        return std::nullopt;
    return map;
}

const TQDecoder::Entry *TQDecoder::entryForKey(Tag tag) const
{
    // Must precede tagCode, which reads four bytes whatever the view's length.
    if (tag.size() != 4)
        return nullptr;
    const std::uint32_t code = tagCode(tag.data());
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), code,
                                        [](const Entry &entry, std::uint32_t value) { return entry.tag < value; });
    // lower_bound gives the first entry not below the code, which may belong to a larger tag,
    // hence the equality test.
    if (found == m_entries.end() || found->tag != code)
        return nullptr;
    return &*found;
}

bool TQDecoder::hasKey(Tag tag) const
{
    return entryForKey(tag) != nullptr;
}

std::optional<QByteArrayView> TQDecoder::dataForKey(Tag tag) const
{
    const Entry *entry = entryForKey(tag);
    if (entry == nullptr)
        return std::nullopt;
    return payloadOf(*entry);
}

std::optional<QByteArray> TQDecoder::copyDataForKey(Tag tag) const
{
    const Entry *entry = entryForKey(tag);
    if (entry == nullptr)
        return std::nullopt;
    return payloadOf(*entry).toByteArray();
}

std::unique_ptr<std::uint8_t[]> TQDecoder::copyBytesForKey_length(Tag tag, qsizetype &length) const
{
    const Entry *entry = entryForKey(tag);
    if (entry == nullptr) {
        length = 0;
        return nullptr;
    }
    const QByteArrayView payload = payloadOf(*entry);
    length = payload.size();
    // Allocates at least one byte, so an empty payload returns a non-null buffer with length 0,
    // and null stands for an absent tag.
    auto bytes = std::make_unique<std::uint8_t[]>(std::size_t(std::max<qsizetype>(length, 1)));
    if (length > 0)
        std::memcpy(bytes.get(), payload.data(), std::size_t(length));
    return bytes;
}

bool TQDecoder::getBytes_forKey(void *buffer, qsizetype width, Tag tag) const
{
    const Entry *entry = entryForKey(tag);
    if (entry == nullptr || width < 0)
        return false;
    // A longer payload is cut to width and a shorter one padded: 2 bytes read with width 8 copy 2
    // and clear 6. In a little-endian integer the cleared bytes are the high ones.
    const qsizetype copied = std::min<qsizetype>(entry->length, width);
    if (copied > 0)
        std::memcpy(buffer, m_sourceData.data() + entry->offset, std::size_t(copied));
    if (copied < width)
        std::memset(static_cast<char *>(buffer) + copied, 0, std::size_t(width - copied));
    return true;
}

// Reads sizeof(Unsigned) bytes and reinterprets the bits; bit_cast requires Value to have the same
// size. Short payloads are not sign-extended: a single byte 0xFF decodes as 255 through the qint32
// form, not -1.
template <class Value, class Unsigned>
Value TQDecoder::decodeLittleEndian(Tag tag, Value defaultValue) const
{
    unsigned char bytes[sizeof(Unsigned)];
    if (!getBytes_forKey(bytes, sizeof bytes, tag))
        return defaultValue;
    return std::bit_cast<Value>(TQDocumentBytes::unsignedFromLittleEndian<Unsigned>(bytes));
}

qint32 TQDecoder::decodeIntForKey_default(Tag tag, qint32 defaultValue) const
{
    return decodeLittleEndian<qint32, std::uint32_t>(tag, defaultValue);
}

qint64 TQDecoder::decodeIntegerForKey_default(Tag tag, qint64 defaultValue) const
{
    return decodeLittleEndian<qint64, std::uint64_t>(tag, defaultValue);
}

qint64 TQDecoder::decodeLongForKey_default(Tag tag, qint64 defaultValue) const
{
    return decodeLittleEndian<qint64, std::uint64_t>(tag, defaultValue);
}

qint16 TQDecoder::decodeShortForKey_default(Tag tag, qint16 defaultValue) const
{
    return decodeLittleEndian<qint16, std::uint16_t>(tag, defaultValue);
}

std::uint8_t TQDecoder::decodeCharForKey_default(Tag tag, std::uint8_t defaultValue) const
{
    return decodeLittleEndian<std::uint8_t, std::uint8_t>(tag, defaultValue);
}

float TQDecoder::decodeFloatForKey_default(Tag tag, float defaultValue) const
{
    return decodeLittleEndian<float, std::uint32_t>(tag, defaultValue);
}

double TQDecoder::decodeDoubleForKey_default(Tag tag, double defaultValue) const
{
    return decodeLittleEndian<double, std::uint64_t>(tag, defaultValue);
}

bool TQDecoder::decodeBoolForKey_default(Tag tag, bool defaultValue) const
{
    std::uint8_t byte = 0;
    if (!getBytes_forKey(&byte, 1, tag))
        return defaultValue;
    // Looks at the first byte only: payload 00 01 is false. An empty payload is zero-filled, so it
    // gives false even when the default is true.
    return byte != 0;
}

QPointF TQDecoder::decodePointForKey(Tag tag) const
{
    // The buffer starts at zero because getBytes_forKey writes nothing for an absent tag; its
    // result can then be ignored and the point is (0, 0).
    unsigned char bytes[16] = {};
    getBytes_forKey(bytes, sizeof bytes, tag);
    return {TQDocumentBytes::f64(bytes), TQDocumentBytes::f64(bytes + 8)};
}

QSizeF TQDecoder::decodeSizeForKey(Tag tag) const
{
    unsigned char bytes[16] = {};
    getBytes_forKey(bytes, sizeof bytes, tag);
    return {TQDocumentBytes::f64(bytes), TQDocumentBytes::f64(bytes + 8)};
}

QRectF TQDecoder::decodeCGRectForKey(Tag tag) const
{
    unsigned char bytes[32] = {};
    getBytes_forKey(bytes, sizeof bytes, tag);
    return {TQDocumentBytes::f64(bytes), TQDocumentBytes::f64(bytes + 8), TQDocumentBytes::f64(bytes + 16),
            TQDocumentBytes::f64(bytes + 24)};
}

bool TQDecoder::decodeDoubles(Tag tag, double *values, int count) const
{
    // Room for nine values, the count a matrix needs. Q_ASSERT checks nothing in release builds,
    // so a caller with a larger count must enlarge this array first.
    unsigned char bytes[9 * 8];
    Q_ASSERT(count <= 9);
    if (!getBytes_forKey(bytes, qsizetype(count) * 8, tag))
        return false;
    for (int i = 0; i < count; ++i)
        values[i] = TQDocumentBytes::f64(bytes + 8 * i);
    return true;
}

bool TQDecoder::decodeInt32s(Tag tag, qint32 *values, int count) const
{
    unsigned char bytes[9 * 4];
    Q_ASSERT(count <= 9);
    if (!getBytes_forKey(bytes, qsizetype(count) * 4, tag))
        return false;
    for (int i = 0; i < count; ++i)
        values[i] = TQDocumentBytes::i32(bytes + 4 * i);
    return true;
}

VectorRec TQDecoder::decodeVectorForKey_default(Tag tag, VectorRec defaultValue) const
{
    VectorRec vector;
    // A present but short payload does not select the default: 16 bytes set two components and
    // leave the third 0.
    return decodeDoubles(tag, vector.xyz, 3) ? vector : defaultValue;
}

IntVectorRec TQDecoder::decodeIntVectorForKey_default(Tag tag, IntVectorRec defaultValue) const
{
    IntVectorRec vector;
    return decodeInt32s(tag, vector.xyz, 3) ? vector : defaultValue;
}

MatrixRec TQDecoder::decodeMatrixForKey(Tag tag) const
{
    MatrixRec matrix;
    return decodeDoubles(tag, &matrix.m[0][0], 9) ? matrix : MatrixRec();
}

IntMatrixRec TQDecoder::decodeIntMatrixForKey(Tag tag) const
{
    IntMatrixRec matrix;
    return decodeInt32s(tag, &matrix.m[0][0], 9) ? matrix : IntMatrixRec();
}

RangeRec TQDecoder::decodeRangeRecForKey_default(Tag tag, RangeRec defaultValue) const
{
    double values[2];
    return decodeDoubles(tag, values, 2) ? rangeRecMake(values[0], values[1]) : defaultValue;
}

ColorRec TQDecoder::decodeColorRecForKey_default(Tag tag, ColorRec defaultValue) const
{
    ColorRec color;
    return decodeDoubles(tag, color.components, 4) ? color : defaultValue;
}

ColorRec TQDecoder::legacyDecodeColorRecForKey_default(Tag tag, ColorRec defaultValue) const
{
    unsigned char bytes[16];
    if (!getBytes_forKey(bytes, sizeof bytes, tag))
        return defaultValue;
    return colorRecMake(TQDocumentBytes::f32(bytes), TQDocumentBytes::f32(bytes + 4), TQDocumentBytes::f32(bytes + 8),
                        TQDocumentBytes::f32(bytes + 12));
}

ReflectivityRec TQDecoder::decodeReflectivityRecForKey_default(Tag tag, ReflectivityRec defaultValue) const
{
    // Three f64 at 0, 8 and 16 and an i32 at 24 end at byte 28; the last four bytes are copied but
    // not used.
    unsigned char bytes[32];
    if (!getBytes_forKey(bytes, sizeof bytes, tag))
        return defaultValue;
    return reflectivityRecMake(TQDocumentBytes::f64(bytes), TQDocumentBytes::f64(bytes + 8),
                               TQDocumentBytes::f64(bytes + 16), TQDocumentBytes::i32(bytes + 24));
}

std::shared_ptr<TQReflectivity> TQDecoder::decodeReflectivityForKey(Tag tag) const
{
    return TQReflectivity::createWithReflectivityRec(decodeReflectivityRecForKey(tag));
}

std::optional<QColor> TQDecoder::decodeColorForKey_default(Tag tag, const std::optional<QColor> &defaultValue) const
{
    // Tested separately because decodeColorRecForKey returns opaque black for an absent tag, which
    // looks the same as a stored black.
    if (!hasKey(tag))
        return defaultValue;
    return colorFromColorRec(decodeColorRecForKey(tag));
}

std::optional<QColor> TQDecoder::legacyDecodeColorForKey_default(Tag tag,
                                                                 const std::optional<QColor> &defaultValue) const
{
    if (!hasKey(tag))
        return defaultValue;
    return colorFromColorRec(legacyDecodeColorRecForKey(tag));
}

std::optional<std::vector<VectorRec>> TQDecoder::decodeArrayOfVectorsWithCount_forKey(qsizetype &count, Tag tag) const
{
    const std::optional<QByteArrayView> payload = dataForKey(tag);
    if (!payload || payload->size() < 4)
        return std::nullopt;
    const std::uint32_t stored = TQDocumentBytes::u32(payload->data());
    // Dividing the remaining size avoids an overflowing product and bounds the allocation below.
    // With a 24-byte VectorRec, a 52-byte payload has 48 bytes after the count and so allows at
    // most 2.
    if (stored > std::uint64_t(payload->size() - 4) / sizeof(VectorRec))
        return std::nullopt;
    std::vector<VectorRec> vectors(stored);
    const char *bytes = payload->data() + 4;
    for (VectorRec &vector : vectors) {
        for (double &component : vector.xyz) {
            component = TQDocumentBytes::f64(bytes);
            bytes += 8;
        }
    }
    count = qsizetype(stored);
    return vectors;
}

std::optional<QString> TQDecoder::decodeStringForKey(Tag tag) const
{
    const std::optional<QByteArrayView> payload = dataForKey(tag);
    // An empty payload is none, while a lone NUL passes and becomes an empty string.
    if (!payload || payload->isEmpty())
        return std::nullopt;
    return TQDocumentBytes::textFromNulTerminatedUtf8(*payload);
}

std::optional<QString> TQDecoder::decodeStringForKey_default(Tag tag, const std::optional<QString> &defaultValue) const
{
    if (!hasKey(tag))
        return defaultValue;
    // The default covers an absent tag only; a present text that is empty or malformed still gives
    // none.
    return decodeStringForKey(tag);
}

std::optional<QStringList> TQDecoder::decodeArrayOfStringsForKey(Tag tag) const
{
    const std::optional<QByteArrayView> payload = dataForKey(tag);
    if (!payload || payload->size() < 4)
        return std::nullopt;
    const std::uint32_t count = TQDocumentBytes::u32(payload->data());
    // Each entry needs at least its length field.
    if (count > std::uint64_t(payload->size() - 4) / 4)
        return std::nullopt;
    // May end up shorter than count. With count 2, a 3-byte entry "ab" plus NUL and an entry of
    // length 0, position runs 4, 8, 11, 15 and the list holds just "ab".
    QStringList texts;
    qsizetype position = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Earlier texts may have used up the space the count check assumed, so the room for a
        // length field is checked again.
        if (payload->size() - position < 4)
            return std::nullopt;
        const qint64 length = TQDocumentBytes::u32(payload->data() + position);
        position += 4;
        if (length > payload->size() - position)
            return std::nullopt;
        const QByteArrayView entry = payload->sliced(position, length);
        position += length;
        if (entry.isEmpty())
            continue;
        if (std::optional<QString> text = TQDocumentBytes::textFromNulTerminatedUtf8(entry))
            texts.append(*text);
    }
    return texts;
}

std::optional<QImage> TQDecoder::decodeImageForKey(Tag tag) const
{
    const std::optional<QByteArrayView> payload = dataForKey(tag);
    if (!payload || payload->isEmpty())
        return std::nullopt;
    QImage image = QImage::fromData(*payload);
    // fromData signals unreadable data with a null image, which becomes none here.
    if (image.isNull())
        return std::nullopt;
    return image;
}
