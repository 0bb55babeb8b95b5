// The translation table: what building it costs at first use, and what a lookup costs.

#include <chrono>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "providers/traducciones.h"

namespace {

// The first call builds the three maps; it runs once per process, so it is timed here by hand.
const double firstUseMicroseconds = [] {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(quelvaris::traducciones());
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}();

void BM_Lookup(benchmark::State& state) {
    const auto& es = *quelvaris::traducciones().find("es");
    for (auto _ : state)
        benchmark::DoNotOptimize(es.find("actualizacion_nueva_version"));
}
BENCHMARK(BM_Lookup);

} // namespace

int main(int argc, char** argv) {
    std::printf("table built at first use in %.1f us\n", firstUseMicroseconds);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
