#pragma once

#include "document/TQFileImporter.h"

#include <QByteArrayView>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class TQVolumetricDataset;
class TQWindowState;

// The importer of the program's own documents, plain ("tqdx") or compressed
// ("tqdz"). A file whose bytes begin with "TQDZ" is decompressed in memory as
// it is opened, whatever its name, so every later read sees the plain
// document.
class TQDocumentImporter : public TQFileImporter
{
public:
    TQDocumentImporter() = default;

    // The base construction, then decompression of a compressed file; false
    // (no importer) when the file cannot be read or its compressed form is
    // refused (wrong version, a size the stream cannot hold, a stream that
    // ends early or asks for more).
    bool initWithURL(const QUrl &url) override;

    // Writes the plain form of a compressed document into the folder, named
    // after it with the extension "tqdx", and returns its URL. The plain
    // bytes go to a temporary file beside the target that replaces it only
    // once they are complete: a failure leaves any earlier file untouched and
    // no partial file behind.
    static std::optional<QUrl> decompressFile_inDirectory(const QUrl &compressedFile, const QUrl &directory);

    // A window state filled from the document's "WINS" record; none without
    // a record.
    static std::shared_ptr<TQWindowState> winStateWithData(const std::optional<QByteArrayView> &data);

    // The volumetric datasets of a structure record ("DATA"): an i32 count
    // (0 or less: none), then count blocks of a u32 length and a dataset
    // record, read one after another. An absent payload gives an empty list;
    // a count or length running past the payload keeps the datasets read
    // completely before it. See TQDocumentImporter+Dataset.cpp.
    static std::vector<std::shared_ptr<TQVolumetricDataset>>
    decodeVolumetricDataWithData(const std::optional<QByteArrayView> &data);
    // One dataset record, its drawing side requested; never fails. A grid
    // block that does not fit its dimensions, or dimensions that are negative
    // or too large, leave the dataset empty (no values, no voxels, zero
    // dimensions) with a log line.
    static std::shared_ptr<TQVolumetricDataset> decodeVolumetricDatasetWithData(QByteArrayView data);
};
