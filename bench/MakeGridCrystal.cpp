// Writes a generated grid crystal document for the benchmarks (the first
// image, the import): edge^3 atoms with one or three bonds per atom.
//
//   build/bench/tq_make_grid_crystal EDGE OUT.tqdx [--bonds-per-atom 1|3]
//                                   [--model 1..6] [--no-polyhedra]
//
// For example 46 gives 97,336 atoms (about 10^5) and 100 gives 10^6.
#include "bench/support/TQGridCrystalDocument.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: tq_make_grid_crystal EDGE OUT.tqdx [--bonds-per-atom 1|3] [--model 1..6] "
                         "[--no-polyhedra]\n");
    return 2;
}

bool parseInt(const char *text, int low, int high, int &value)
{
    char *end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < low || parsed > high)
        return false;
    value = int(parsed);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    TQGridCrystalOptions options;
    // 200^3 = 8 x 10^6 atoms: beyond that the document outgrows memory.
    if (!parseInt(argv[1], 1, 200, options.edge))
        return usage();
    const QString outputPath = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        int model = 0;
        if (std::strcmp(argv[i], "--bonds-per-atom") == 0 && i + 1 < argc &&
            parseInt(argv[i + 1], 1, 3, options.bondsPerAtom) && options.bondsPerAtom != 2) {
            ++i;
        } else if (std::strcmp(argv[i], "--model") == 0 && i + 1 < argc && parseInt(argv[i + 1], 1, 6, model)) {
            options.modelType = TQModelType(model);
            ++i;
        } else if (std::strcmp(argv[i], "--no-polyhedra") == 0) {
            options.polyhedra = false;
        } else {
            return usage();
        }
    }
    const QByteArray bytes = TQGridCrystalDocument::document(options);
    QFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "tq_make_grid_crystal: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%d atoms, %d bonds per atom, %lld bytes\n", options.edge * options.edge * options.edge,
                options.bondsPerAtom, static_cast<long long>(bytes.size()));
    return 0;
}
