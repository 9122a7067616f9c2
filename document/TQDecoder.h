#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include "foundation/TQAttributedString.h"
#include "foundation/ValueRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The tag map over one tagged record container: records of a four-byte tag, a
// u32 little-endian length and the payload, back to back with no header. The
// decoder indexes the records once (tag -> payload range, the last record of a
// tag wins) and converts payloads to typed values on request, with a default
// when the tag is absent. It never copies or owns the container's bytes: the
// caller keeps them alive while it reads. Immutable after construction, so any
// number of threads may read one decoder at once.
//
// Tags are given as their UTF-8 bytes ("FVER"); a tag that is not four bytes
// long is never present.
class TQReflectivity;

class TQDecoder
{
public:
    using Tag = QByteArrayView;
    // The top-level form: tag text to payload, referring into the caller's bytes.
    using TagMap = QHash<QString, QByteArrayView>;

    TQDecoder() = default;
    explicit TQDecoder(QByteArrayView data) { initWithData(data); }
    // The decoder keeps no copy: it must not outlive a temporary.
    explicit TQDecoder(QByteArray &&) = delete;
    explicit TQDecoder(const QByteArray &&) = delete;

    // A decoder over a nested container. A record running past the end leaves
    // the decoder without entries, as does missing data.
    void initWithData(QByteArrayView data);
    void initWithData(QByteArray &&) = delete;
    void initWithData(const QByteArray &&) = delete;

    // The map of a whole document, or none when a record runs past the end.
    static std::optional<TagMap> dictionaryForData(QByteArrayView data);
    static std::optional<TagMap> dictionaryForData(QByteArray &&) = delete;
    static std::optional<TagMap> dictionaryForData(const QByteArray &&) = delete;

    QByteArrayView sourceData() const { return m_sourceData; }
    qsizetype sourceLength() const { return m_sourceData.size(); }
    // Number of distinct tags found.
    qsizetype count() const { return m_entries.size(); }

    bool hasKey(Tag tag) const;
    std::optional<QByteArrayView> dataForKey(Tag tag) const;
    std::optional<QByteArray> copyDataForKey(Tag tag) const;
    std::unique_ptr<std::uint8_t[]> copyBytesForKey_length(Tag tag, qsizetype &length) const;
    // Copies min(payload, width) bytes into the buffer and zero-fills the rest;
    // false (and nothing written) when the tag is absent.
    bool getBytes_forKey(void *buffer, qsizetype width, Tag tag) const;

    qint32 decodeIntForKey(Tag tag) const { return decodeIntForKey_default(tag, 0); }
    qint32 decodeIntForKey_default(Tag tag, qint32 defaultValue) const;
    qint64 decodeIntegerForKey(Tag tag) const { return decodeIntegerForKey_default(tag, 0); }
    qint64 decodeIntegerForKey_default(Tag tag, qint64 defaultValue) const;
    qint64 decodeLongForKey(Tag tag) const { return decodeLongForKey_default(tag, 0); }
    qint64 decodeLongForKey_default(Tag tag, qint64 defaultValue) const;
    qint16 decodeShortForKey(Tag tag) const { return decodeShortForKey_default(tag, 0); }
    qint16 decodeShortForKey_default(Tag tag, qint16 defaultValue) const;
    std::uint8_t decodeCharForKey(Tag tag) const { return decodeCharForKey_default(tag, '0'); }
    std::uint8_t decodeCharForKey_default(Tag tag, std::uint8_t defaultValue) const;
    float decodeFloatForKey(Tag tag) const { return decodeFloatForKey_default(tag, 0.0f); }
    float decodeFloatForKey_default(Tag tag, float defaultValue) const;
    double decodeDoubleForKey(Tag tag) const { return decodeDoubleForKey_default(tag, 0.0); }
    double decodeDoubleForKey_default(Tag tag, double defaultValue) const;
    bool decodeBoolForKey(Tag tag) const { return decodeBoolForKey_default(tag, false); }
    bool decodeBoolForKey_default(Tag tag, bool defaultValue) const;

    QPointF decodePointForKey(Tag tag) const;
    QSizeF decodeSizeForKey(Tag tag) const;
    QRectF decodeCGRectForKey(Tag tag) const;

    VectorRec decodeVectorForKey(Tag tag) const { return decodeVectorForKey_default(tag, VectorRec()); }
    VectorRec decodeVectorForKey_default(Tag tag, VectorRec defaultValue) const;
    IntVectorRec decodeIntVectorForKey(Tag tag) const { return decodeIntVectorForKey_default(tag, IntVectorRec()); }
    IntVectorRec decodeIntVectorForKey_default(Tag tag, IntVectorRec defaultValue) const;
    MatrixRec decodeMatrixForKey(Tag tag) const;
    IntMatrixRec decodeIntMatrixForKey(Tag tag) const;
    // Absent: min 0, max 1.
    RangeRec decodeRangeRecForKey(Tag tag) const { return decodeRangeRecForKey_default(tag, rangeRecMake(0.0, 1.0)); }
    RangeRec decodeRangeRecForKey_default(Tag tag, RangeRec defaultValue) const;
    // Four f64; absent: opaque black.
    ColorRec decodeColorRecForKey(Tag tag) const { return decodeColorRecForKey_default(tag, kOpaqueBlack); }
    ColorRec decodeColorRecForKey_default(Tag tag, ColorRec defaultValue) const;
    // Four f32 widened to doubles; absent: opaque black.
    ColorRec legacyDecodeColorRecForKey(Tag tag) const { return legacyDecodeColorRecForKey_default(tag, kOpaqueBlack); }
    ColorRec legacyDecodeColorRecForKey_default(Tag tag, ColorRec defaultValue) const;
    // f64 ambient, diffuse, specular, i32 focus, four bytes of padding.
    ReflectivityRec decodeReflectivityRecForKey(Tag tag) const
    {
        return decodeReflectivityRecForKey_default(tag, ReflectivityRec());
    }
    ReflectivityRec decodeReflectivityRecForKey_default(Tag tag, ReflectivityRec defaultValue) const;
    // Colour objects of the ColorRec and legacy payloads: none (or the
    // default) when the tag is absent.
    std::optional<QColor> decodeColorForKey(Tag tag) const { return decodeColorForKey_default(tag, std::nullopt); }
    std::optional<QColor> decodeColorForKey_default(Tag tag, const std::optional<QColor> &defaultValue) const;
    std::optional<QColor> legacyDecodeColorForKey(Tag tag) const
    {
        return legacyDecodeColorForKey_default(tag, std::nullopt);
    }
    std::optional<QColor> legacyDecodeColorForKey_default(Tag tag, const std::optional<QColor> &defaultValue) const;
    // A new material of the decoded record (all zero when absent), never none.
    std::shared_ptr<TQReflectivity> decodeReflectivityForKey(Tag tag) const;
    // u32 count, then count VectorRec; none (count untouched) when absent or
    // when the count runs past the payload.
    std::optional<std::vector<VectorRec>> decodeArrayOfVectorsWithCount_forKey(qsizetype &count, Tag tag) const;

    // Text: none when absent, empty or not UTF-8; one trailing NUL is dropped.
    std::optional<QString> decodeStringForKey(Tag tag) const;
    std::optional<QString> decodeStringForKey_default(Tag tag, const std::optional<QString> &defaultValue) const;
    // u32 count, then count entries of u32 length and UTF-8 bytes. Entries of
    // length 0 or not UTF-8 are skipped. None when absent or when the count or
    // a length runs past the payload.
    std::optional<QStringList> decodeArrayOfStringsForKey(Tag tag) const;
    // An image file in any format Qt reads; none when absent or unreadable.
    std::optional<QImage> decodeImageForKey(Tag tag) const;
    // An RTF document read into attributed text (TQRTFReader); none when
    // absent or not RTF.
    std::optional<TQAttributedString> decodeAttributedStringForKey(Tag tag) const;

private:
    static constexpr ColorRec kOpaqueBlack{0.0, 0.0, 0.0, 1.0};

    struct Entry {
        std::uint32_t tag;
        std::uint32_t length;
        qint64 offset;
    };

    template <class Value, class Unsigned>
    Value decodeLittleEndian(Tag tag, Value defaultValue) const;

    // count f64 values in order; false when the tag is absent.
    bool decodeDoubles(Tag tag, double *values, int count) const;
    bool decodeInt32s(Tag tag, qint32 *values, int count) const;

    const Entry *entryForKey(Tag tag) const;
    QByteArrayView payloadOf(const Entry &entry) const { return m_sourceData.sliced(entry.offset, entry.length); }

    QByteArrayView m_sourceData;
    // Sorted by tag, one entry per tag.
    QVarLengthArray<Entry, 32> m_entries;
};
