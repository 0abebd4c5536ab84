// The one entry point of kit_bench; each *Bench.cpp beside it registers its benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
