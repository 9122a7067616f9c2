/*
 * Turns a list of structures into the bytes of one document. Each structure becomes one record,
 * and the records are joined with the format version, the window state and an index list in a
 * single tagged byte string, which is compressed as a whole at the very end if asked. The window
 * state depends on nothing but the number of structures.
 */
#include "TQLibraryDocumentWriter.h"

#include "TQLibraryRecordWriter.h"

#include "tests/support/TQTestCompressor.h"
#include "tests/support/TQTestRecordWriter.h"

#include <QRectF>

QByteArray TQLibraryDocumentWriter::windowStateRecord(size_t structureCount)
{
    const bool several = structureCount > 1;
    TQTestRecordWriter record;
    record.addBool("*LGN", true)
        .addInt32("LGN#", 3)
        .addBool("LGF?", false)
        .addBool("LGB?", false)
        .addBool("*SBR", several)
        .addBool("*INS", false)
        .addBool("*LOG", false)
        .addBool("*TLS", true)
        .addBool("*RUL", false)
        .addInt32("SLM#", 0)
        .addFloat("SBRW", 200.0f)
        .addFloat("LOGH", 0.25f)
        .addBool("VERT", false)
        .addRect("RECT", QRectF(100.0, 100.0, 1100.0, 800.0))
        .addInt64("PRMS", 0);
    // For a single structure these five tags are left out altogether, not written as off.
    if (several)
        record.addDouble("ATPS", kAnimationTimePerStructure)
            .addBool("ALBF", true)
            .addBool("ASYS", true)
            .addBool("ASYR", true)
            .addBool("AARO", false);
    return record.data();
}

QByteArray TQLibraryDocumentWriter::documentBytes(const std::vector<TQLibraryStructure> &structures, bool compressed)
{
    QList<QByteArray> records;
    // The list holds the count and then the positions from zero, so three structures give 3, 0, 1,
    // 2. The loop fills it in step with the records, which keeps both in the same order.
    QByteArray indices = TQTestRecordWriter::uint32Bytes(std::uint32_t(structures.size()));
    for (size_t index = 0; index < structures.size(); ++index) {
        records.append(TQLibraryRecordWriter::structureRecord(structures[index]));
        indices.append(TQTestRecordWriter::uint32Bytes(std::uint32_t(index)));
    }
    const QByteArray plain = TQTestRecordWriter()
                                 .addUInt32("FVER", kFormatVersion)
                                 .addRecord("WINS", windowStateRecord(structures.size()))
                                 .addRecord("STRI", indices)
                                 .addBlockList("STRS", records)
                                 .data();
    return compressed ? TQTestCompressor::compressedDocument(plain) : plain;
}
