// Decompression throughput of compressed documents, in bytes of plain
// document per second, beside zlib's inflate of the same document compressed
// with zlib, both measured in the same run. The documents are made with the
// test-only writer: one of many atom records (text, coordinates, colours,
// materials: what a large structure holds) and one of a volumetric grid.
#include "document/TQCompressedDocument.h"
#include "tests/support/TQTestCompressor.h"
#include "tests/support/TQTestRecordWriter.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <random>
#include <stdexcept>

namespace {

using Writer = TQTestRecordWriter;

enum DocumentKind { Atoms, Grid };

// The generator has a fixed seed, so repeated runs of one build compress the same document. Each
// atom is a small record of its own, which gives the compressor repeated field tags between values
// that hardly repeat (the random coordinates).
QByteArray atomsDocument(int atomCount)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    const QStringList elements = {"O", "Si", "Al", "Na", "H"};
    QList<QByteArray> atoms;
    atoms.reserve(atomCount);
    for (int i = 0; i < atomCount; ++i) {
        // An index from 0 to 4 that drives the label, colour and radius together. Element 1 at i =
        // 100 is labelled "Si4" (100 % 97 + 1), has red 0.2 and blue 0.8, and radius 0.5.
        const int element = int(random() % elements.size());
        atoms.append(Writer()
                         .addInt32("SITE", element)
                         .addText("LABL", QStringLiteral("%1%2").arg(elements[element]).arg(i % 97 + 1))
                         .addVector("FRAC", vectorRecMake(fraction(random), fraction(random), fraction(random)))
                         .addBool("VISI", true)
                         .addInt32("SPH#", 3)
                         .addLegacyColor("ACOL", colorRecMake(0.2 * element, 0.5, 1.0 - 0.2 * element, 1.0))
                         .addDouble("PRAD", 0.4 + 0.1 * element)
                         .addReflectivity("REFL", reflectivityRecMake(0.75, 0.75, 1.0, 10))
                         .data());
    }
    // Records nest from the inside out: the atoms go into one structure, which becomes the only
    // block of the document's structure list.
    const QByteArray structure =
        Writer().addText("TYPE", QStringLiteral("Crystal")).addCountedList("ATMS", atoms).data();
    return Writer().addInt32("FVER", 10).addBlockList("STRS", {structure}).data();
}

// The values are edge^3 doubles with z running fastest; an edge of 96 gives 884736 values, or
// 7077888 bytes.
QByteArray gridDocument(int edge)
{
    QByteArray values;
    values.reserve(qsizetype(edge) * edge * edge * 8);
    for (int x = 0; x < edge; ++x)
        for (int y = 0; y < edge; ++y)
            for (int z = 0; z < edge; ++z) {
                // Squared distance in voxels from the point at edge / 2. Beyond about 39 voxels
                // the rounded value is 0, so the outer part of a 96 grid is one long run of zeros.
                const double r2 = double((x - edge / 2) * (x - edge / 2) + (y - edge / 2) * (y - edge / 2)
                                         + (z - edge / 2) * (z - edge / 2));
                // Rounded like stored densities, so the grid compresses as real ones do.
                values.append(Writer::doubleBytes(std::round(1000.0 * std::exp(-r2 / 200.0)) / 1000.0));
            }
    return Writer()
        .addInt32("FVER", 10)
        .addIntVector("NVOX", intVectorRecMake(edge, edge, edge))
        .addRecord("RAWD", values)
        .data();
}

struct Fixture {
    QByteArray plain;
    QByteArray tqdz;
    QByteArray zlib;
};

// Both documents are built and compressed on the first call, whichever kind is asked for, and kept
// until the program ends, so the returned reference stays valid.
const Fixture &fixture(DocumentKind kind)
{
    static const auto make = [](const QByteArray &plain) {
        Fixture fixture{plain, TQTestCompressor::compressedDocument(plain), {}};
        // Holds the buffer's capacity going into compress2 and the compressed length coming out.
        uLongf bound = compressBound(uLong(plain.size()));
        fixture.zlib.resize(qsizetype(bound));
        if (compress2(reinterpret_cast<Bytef *>(fixture.zlib.data()), &bound,
                      reinterpret_cast<const Bytef *>(plain.constData()), uLong(plain.size()), Z_DEFAULT_COMPRESSION)
            != Z_OK)
            throw std::runtime_error("zlib compression failed");
        // Cuts off the unused tail, which would otherwise count in the ratio and be passed to
        // uncompress as input.
        fixture.zlib.resize(qsizetype(bound));
        return fixture;
    };
    static const Fixture atoms = make(atomsDocument(60000));
    static const Fixture grid = make(gridDocument(96));
    return kind == Atoms ? atoms : grid;
}

// The rate counts plain bytes for both decoders, so their figures compare directly even though
// their compressed sizes differ.
void reportSizes(benchmark::State &state, const Fixture &fixture, const QByteArray &compressed)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * fixture.plain.size());
    state.counters["plain_MB"] = double(fixture.plain.size()) / 1e6;
    state.counters["ratio"] = double(fixture.plain.size()) / double(compressed.size());
}

void BM_DecompressTQDZ(benchmark::State &state, DocumentKind kind)
{
    // Fetched ahead of the loop, so making the documents is not timed.
    const Fixture &document = fixture(kind);
    for (auto _ : state) {
        std::optional<QByteArray> plain = TQCompressedDocument::decompressedData(document.tqdz);
        if (!plain || plain->size() != document.plain.size()) {
            state.SkipWithError("decompression failed");
            return;
        }
        benchmark::DoNotOptimize(plain->constData());
    }
    reportSizes(state, document, document.tqdz);
}

void BM_InflateZlib(benchmark::State &state, DocumentKind kind)
{
    const Fixture &document = fixture(kind);
    for (auto _ : state) {
        // Allocated per document, as the reader allocates its output.
        QByteArray plain(document.plain.size(), Qt::Uninitialized);
        // Set anew for each pass, because uncompress replaces the capacity with the number of
        // bytes written. A stream that ends early still returns Z_OK, so the length is compared as
        // well.
        uLongf length = uLongf(plain.size());
        if (uncompress(reinterpret_cast<Bytef *>(plain.data()), &length,
                       reinterpret_cast<const Bytef *>(document.zlib.constData()), uLong(document.zlib.size()))
                != Z_OK
            || length != uLongf(document.plain.size())) {
            state.SkipWithError("inflate failed");
            return;
        }
        benchmark::DoNotOptimize(plain.constData());
    }
    reportSizes(state, document, document.zlib);
}

// The two decoders are registered in turn for each document, which puts their results side by
// side.
BENCHMARK_CAPTURE(BM_DecompressTQDZ, atoms, Atoms)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InflateZlib, atoms, Atoms)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecompressTQDZ, grid, Grid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InflateZlib, grid, Grid)->Unit(benchmark::kMillisecond);

} // namespace
