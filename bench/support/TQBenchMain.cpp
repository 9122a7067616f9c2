// Entry point of every Google Benchmark program: the benchmarks, then the
// application and what it holds ended before the process's exit handlers.
#include "bench/support/TQBenchApplication.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TQBenchApplication::finish();
    return 0;
}
