// Reading a print message that carries a large PDF: throughput in bytes of message text.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glib.h>

#include "readers/impresion_mensaje.h"

namespace {

std::string mensajePdf(std::size_t tamano, bool formaDelScript) {
    std::vector<guchar> pdf(tamano);
    for (std::size_t i = 0; i < tamano; ++i)
        pdf[i] = static_cast<guchar>((i * 2654435761u) >> 13);
    char* datos = g_base64_encode(pdf.data(), pdf.size());
    // The page script's compact form, or the same request with the members in another order.
    std::string mensaje = formaDelScript
                              ? std::string(R"({"tipo":"pdf","datos":")") + datos + "\"}"
                              : std::string(R"({"datos":")") + datos + R"(","tipo":"pdf"})";
    g_free(datos);
    return mensaje;
}

void BM_Desde(benchmark::State& state) {
    const auto mensaje = mensajePdf(static_cast<std::size_t>(state.range(0)) << 20, state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        quelvaris::GCharPtr copia(g_strdup(mensaje.c_str()));
        state.ResumeTiming();
        benchmark::DoNotOptimize(quelvaris::Impresion::desde(std::move(copia)));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * mensaje.size()));
}
BENCHMARK(BM_Desde)
    ->ArgNames({"MB", "scriptForm"})
    ->Args({1, 1})
    ->Args({50, 1})
    ->Args({50, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
