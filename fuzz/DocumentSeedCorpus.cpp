// Writes the seed corpus of the document-reader fuzz target into the folder
// given as the only argument: small containers with every value form, nested
// containers and both list forms, the broken shapes the reader must survive,
// and compressed documents. Run at build time; the files are not committed.
#include "tests/support/TQTestCompressor.h"
#include "tests/support/TQTestRecordWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

namespace {

using Writer = TQTestRecordWriter;

// Returns the writer, not its bytes, so seeds() decides when to call data(). The result serves the
// plain seed, the compressed ones and the single entry of the counted-list-overcount seed, so a
// record added here reaches all of them.
Writer everyTypedValue()
{
    // Some values sit at edges on purpose: -2 needs its sign kept in 16 bits, the label has
    // letters outside ASCII, and the text list holds an empty string between two filled ones, so
    // an entry of length zero must not end the list.
    return Writer()
        .addInt16("SHRT", -2)
        .addInt32("FVER", 10)
        .addInt64("PRMS", 2)
        .addByte("CHAR", 'x')
        .addBool("VIS?", true)
        .addFloat("SBRW", 210.5f)
        .addDouble("SRAD", 1.25)
        .addDoubles("POIN", {3.0, 4.0})
        .addRect("RECT", QRectF(10, 20, 1000, 700))
        .addVector("FRAC", vectorRecMake(0.25, 0.5, 0.75))
        .addIntVector("NVOX", intVectorRecMake(4, 5, 6))
        .addMatrix("ORIM", MatrixRec(1, 0, 0, 0, -1, 0, 0, 0, -1))
        .addIntMatrix("ROT!", IntMatrixRec(0, -1, 0, 1, 0, 0, 0, 0, 1))
        .addRange("RNGE", rangeRecMake(-1.0, 2.0))
        .addColor("BCOL", colorRecMake(0.1, 0.2, 0.3, 1.0))
        .addLegacyColor("COLR", colorRecMake(0.5, 0.25, 1.0, 1.0))
        .addReflectivity("REFL", reflectivityRecMake(0.75, 0.75, 1.0, 10))
        .addText("LABL", QStringLiteral(u"Si1 ångström"))
        .addTextList("VIPN", {QStringLiteral("Atoms"), QString(), QStringLiteral("Bonds")})
        .addVectorList("VTXS", {vectorRecMake(0, 0, 0), vectorRecMake(1, 1, 1)});
}

// Stays a writer because addContainer takes one. It is nested under WINS both beside structures in
// structureDocument() and alone in the window-state seed.
Writer windowState()
{
    return Writer()
        .addBool("*LGN", true)
        .addInt32("LGN#", 3)
        .addBool("*SBR", true)
        .addFloat("SBRW", 200.0f)
        .addFloat("LOGH", 0.5f)
        .addTextList("VIPN", {QStringLiteral("Structure")})
        .addText("ITab", QStringLiteral("Display"))
        .addRect("RECT", QRectF(0, 0, 1000, 700))
        .addInt64("PRMS", 0)
        .addDouble("ATPS", 0.05);
}

QByteArray structureDocument()
{
    QList<QByteArray> sites;
    // Dividing by 4.0 keeps the fraction: the sites lie at 0, 0.25 and 0.5, where an integer 4
    // would put all three at 0.
    for (int i = 0; i < 3; ++i)
        sites.append(Writer()
                         .addText("LABL", QStringLiteral("O%1").arg(i))
                         .addVector("FRAC", vectorRecMake(i / 4.0, 0, 0))
                         .data());
    // The same three entries go in twice: SITS takes the list alone, while ATMS is given the
    // number 5 beside it, a number that differs from the list's size.
    const QByteArray structure = Writer()
                                     .addText("TYPE", QStringLiteral("Crystal"))
                                     .addCountedList("SITS", sites)
                                     .addCountedList("ATMS", 5, sites)
                                     .addContainer("PLOT", Writer().addDouble("SCAL", 50.0))
                                     .data();
    // STRI is assembled by hand: a list payload made with the number 2 and no entries, then two
    // 32-bit values, 0 and 1. STRS then carries two structures of different TYPE, the second with
    // no other record.
    return Writer()
        .addInt32("FVER", 10)
        .addContainer("WINS", windowState())
        .addRecord("STRI", Writer::countedListPayload(2, {}) + Writer::uint32Bytes(0) + Writer::uint32Bytes(1))
        .addBlockList("STRS", {structure, Writer().addText("TYPE", QStringLiteral("Molecule")).data()})
        .data();
}

// A crystal with every element list and scene record, each element pointing
// at others by index.
QByteArray crystalWithElements()
{
    // The \x02 escape ends at S only because S is no hex digit. A symbol starting with A to F
    // would be drawn into it: "\x02C" is the single byte 0x2C.
    const QByteArray occupants = QByteArray("\x01\x02Si", 4) + Writer::floatBytes(1.0f);
    const QByteArray site = Writer()
                                .addRecord("OCCU", occupants)
                                .addVector("FRAC", vectorRecMake(0.1, 0.2, 0.3))
                                .addDoubles("BANI", {0.01, 0.01, 0.01, 0, 0, 0})
                                .addDouble("UISO", 0.02)
                                .data();
    QList<QByteArray> atoms;
    // The remainder gives SITE the values 0, 1, 0, 1, which stay inside the two entries put in
    // SITS below.
    for (int i = 0; i < 4; ++i)
        atoms << Writer().addInt32("SITE", i % 2).addVector("FRAC", vectorRecMake(i, 0, 0)).data();
    // A leading count of 2, then each face as its own count and its indices: 3 with 0, 1, 2, and 3
    // with 0, 2, 3. The highest index, 3, is the last of the four atoms.
    QByteArray faces = Writer::uint32Bytes(2);
    for (std::uint32_t index : {3u, 0u, 1u, 2u, 3u, 0u, 2u, 3u})
        faces += Writer::uint32Bytes(index);
    const QByteArray polyhedron = Writer().addInt32("HOST", 0).addRecord("FACS", faces).data();
    // One operator: a count of 1, nine integers forming the identity matrix, then three doubles,
    // 0, 0.5 and 0. The integers are signed and cast when written, so an entry of -1 would keep
    // its bit pattern.
    QByteArray operators = Writer::uint32Bytes(1);
    for (std::int32_t value : {1, 0, 0, 0, 1, 0, 0, 0, 1})
        operators += Writer::uint32Bytes(std::uint32_t(value));
    operators += Writer::doubleBytes(0) + Writer::doubleBytes(0.5) + Writer::doubleBytes(0);
    // The indices used here fit the lists beside them: PAIR 0 and 1 and both HOST values are below
    // the four atoms, and SPEC 0 matches the one BSPS entry. Shortening a list means checking
    // these numbers again.
    const QByteArray structure =
        Writer()
            .addText("TYPE", QStringLiteral("Crystal"))
            .addMatrix("OMAT", MatrixRec(5, 0, 0, 0, 5, 0, 0, 0, 5))
            .addBool("Ell?", true)
            .addContainer("PLOT", Writer().addDouble("SCAL", 40).addContainer("BGrd", Writer().addInt32("STYL", 2)))
            .addContainer("AXES", Writer().addBool("SHOW", true))
            .addContainer("CELF", Writer().addLegacyColor("LCol", colorRecMake(0, 0, 0, 1)))
            .addRecord("GEPS", operators)
            .addCountedList("LPLS", {Writer()
                                         .addVector("iHKL", vectorRecMake(1, 0, 0))
                                         .addVectorList("VERT", {vectorRecMake(0, 0, 0), vectorRecMake(0, 1, 0),
                                                                 vectorRecMake(0, 1, 1)})
                                         .data()})
            .addCountedList("SITS", {site, site})
            .addCountedList("ATMS", atoms)
            .addCountedList("BSPS", {Writer().addText("SYM1", QStringLiteral("Si")).data()})
            .addCountedList("BNDS", {Writer().addRecord("PAIR", Writer::uint32Bytes(0) + Writer::uint32Bytes(1))
                                         .addInt32("SPEC", 0)
                                         .data()})
            .addCountedList("POLY", {polyhedron})
            .addCountedList("AVEC", {Writer().addInt32("HOST", 1).addVector("AVEC", vectorRecMake(0, 0, 1)).data()})
            .data();
    return Writer().addInt32("FVER", 10).addBlockList("STRS", {structure}).data();
}

QByteArray cursorPayloads()
{
    // Payloads read as cursor sequences: op bytes followed by their values.
    QByteArray ops;
    // Every op byte from 0 to 11 is followed by the same values: the length 4, the four letters of
    // "text" without a terminator, and a double.
    for (int op = 0; op < 12; ++op) {
        ops.append(char(op));
        ops.append(Writer::uint32Bytes(4) + "text" + Writer::doubleBytes(1.5));
    }
    // SEQ2 repeats one byte, so whatever is read after an op is made of fives too: a 32-bit length
    // would be 0x05050505, about 84 million, far beyond the 64 bytes present.
    return Writer().addRecord("SEQ1", ops).addRecord("SEQ2", QByteArray(64, '\x05')).data();
}

QByteArray volumetricDatasets()
{
    const IntVectorRec cube(2, 2, 2);
    // The cube has 2 x 2 x 2 = 8 cells and the raw record one byte, so one bit per cell. VOXD
    // needs its explicit length 3, since QByteArray would otherwise stop at the first zero byte
    // and keep one.
    const QByteArray bits = Writer()
                                .addText("TITL", QStringLiteral("bits"))
                                .addIntVector("NRAW", cube)
                                .addRecord("RAWD", QByteArray(1, '\xA5'))
                                .addIntVector("NVOX", cube)
                                .addRecord("VOXD", QByteArray("\x0A\x00\x00", 3))
                                .data();
    // Eight doubles, one per cell, from 0 to 3.5 in steps of 0.5. Of these only 0.5 falls within
    // the THRS range 0.25 to 0.75 set below.
    QByteArray doubles;
    for (int k = 0; k < 8; ++k)
        doubles += Writer::doubleBytes(k * 0.5);
    const QByteArray full = Writer()
                                .addInt32("MODE", 4)
                                .addRange("THRS", rangeRecMake(0.25, 0.75))
                                .addIntVector("NRAW", cube)
                                .addRecord("RAWD", doubles)
                                .addIntVector("NVOX", cube)
                                .addRecord("VOXD", QByteArray(8 * 8, '\x01'))
                                .addLegacyColor("COLR", colorRecMake(1, 1, 0, 1))
                                .data();
    // Ten bytes for 1 x 1 x 2 = 2 cells make five bytes per cell, against eight per cell in the
    // set above. There is no raw data record here.
    const QByteArray fiveBytes =
        Writer().addIntVector("NVOX", intVectorRecMake(1, 1, 2)).addRecord("VOXD", QByteArray(10, '\x06')).data();
    return Writer().addCountedList("DATA", {bits, full, fiveBytes}).data();
}

QByteArray rtfNotes()
{
    return Writer()
        .addRecord("NOTE", R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss\fcharset0 Helvetica;})"
                           R"({\f1\fcharset204 Arial;}}{\colortbl;\red255\green0\blue0;}{\*\expandedcolortbl;;})"
                           R"(\f0\fs24 A {\b bold \i\cf1 both}\par caf\'e9 \u8364? \uc2\u945\'3f\'3f)"
                           R"({\pict\bin3 {}}\f1 \'c0{\field{\*\fldinst HYPERLINK "u"}{\fldrslt link}}\tab\~\emdash})")
        .data();
}

// The name becomes the file name, so it must be unique: main() truncates, and a second seed of the
// same name would replace the first. The pointer refers to a string literal, which outlives the
// returned list.
struct Seed {
    const char *name;
    QByteArray bytes;
};

QList<Seed> seeds()
{
    const QByteArray typed = everyTypedValue().data();
    const QByteArray document = structureDocument();
    // Five stream bytes written by hand behind a header given 9, the argument for which the
    // version 2 seed passes the plain document's size.
    QByteArray runStream = TQTestCompressor::documentHeader(9) + QByteArray("aaa\x61\x94");
    // The broken seeds contradict themselves by known amounts: truncated-record declares 9 bytes
    // and holds 8, block-overrun announces 100 before five letters, and text-list-overcount
    // promises 5 texts but has one. The duplicate tags carry different values, 1 and 2, so it
    // shows which one was taken. The huge size is the largest 64-bit number in front of an
    // ordinary stream.
    return {
        {"empty", QByteArray()},
        {"fver-10", Writer().addInt32("FVER", 10).data()},
        {"every-typed-value", typed},
        {"window-state", Writer().addContainer("WINS", windowState()).data()},
        {"structure-document", document},
        {"crystal-with-elements", crystalWithElements()},
        {"cursor-payloads", cursorPayloads()},
        {"volumetric-datasets", volumetricDatasets()},
        {"rtf-notes", rtfNotes()},
        {"duplicate-tags", Writer().addInt32("ATPS", 1).addInt32("ATPS", 2).data()},
        {"trailing-bytes", Writer().addInt32("LGN#", 3).appendRaw("\x01\x02\x03\x04\x05").data()},
        {"empty-payload-then-byte", Writer().addRecord("ZERO", {}).addByte("NEXT", 1).data()},
        {"truncated-record", Writer().addInt32("FVER", 10).addRecordDeclaringLength("STRS", 9, "12345678").data()},
        {"block-overrun", Writer().addRecord("STRS", Writer::uint32Bytes(100) + "short").data()},
        {"counted-list-overcount", Writer().addCountedList("ATMS", 9, {typed}).data()},
        {"text-list-overcount",
         Writer().addRecord("VIPN", Writer::uint32Bytes(5) + Writer::uint32Bytes(1) + "A").data()},
        {"compressed-typed", TQTestCompressor::compressedDocument(typed)},
        {"compressed-document", TQTestCompressor::compressedDocument(document)},
        {"compressed-run", runStream},
        {"compressed-version-2", TQTestCompressor::documentHeader(std::uint64_t(document.size()), 2) +
                                     TQTestCompressor::compressedStream(document)},
        {"compressed-huge-size", TQTestCompressor::documentHeader(~0ULL) + TQTestCompressor::compressedStream(typed)},
        {"compressed-short-header", QByteArray("TQDZ\x01\x10", 6)},
        {"bare-stream", QByteArray("\x10", 1) + TQTestCompressor::compressedStream(typed)},
    };
}

} // namespace

// Exit code 2 means wrong usage, 1 a folder or file that could not be written, and 0 that each
// seed was written in full.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates missing parents and succeeds when the folder exists, so a repeated run
    // works. Files already there under other names stay, so a renamed seed leaves its old file
    // behind.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Seed &seed : seeds()) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(seed.name)));
        // Comparing the count catches a short write as well as the -1 of a failed one, and the
        // empty seed passes with 0 equal to 0. Truncating keeps the tail of a longer earlier file
        // out of the seed.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(seed.bytes) != seed.bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
