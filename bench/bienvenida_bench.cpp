// CPU time per frame while the welcome's entrance runs: the whole UI process (the app's frame work
// and GTK's drawing, software rendering included under Xvfb) and its main thread alone.
//
//   bench_bienvenida [--repeats 5]      (needs a display; GSK_RENDERER picks GTK's renderer)

#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <gtkmm.h>

#include "core/platform.h"
#include "core/provider_scope.h"
#include "core/signal.h"
#include "entorno_vista.h"
#include "plugins/preferences_store.h"
#include "providers/traducciones_provider.h"
#include "support/main_loop.h"
#include "widgets/curves.h"
#include "widgets/welcome_overlay.h"

using namespace quelvaris;
using namespace quelvaris::bench;
using namespace quelvaris::testing;

namespace {

double cpuMs(clockid_t reloj) {
    timespec t{};
    clock_gettime(reloj, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    int repeticiones = 5;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--repeats")
            repeticiones = std::stoi(argv[i + 1]);
    EntornoVista entorno;
    Plugins registro;
    registro.preferences = std::make_unique<JsonPreferencesStore>();
    setPlugins(&registro);
    {
        ProviderScope scope;
        scope.declare<TraduccionesProvider>(
            [] { return std::make_shared<TraduccionesProvider>("es"); });
        Gtk::Window ventana;
        ventana.set_default_size(1280, 800);
        ventana.present();
        runFor(std::chrono::seconds(1));

        int cuadros = 0;
        auto pintado = connectSignal<void(GdkFrameClock*)>(
            gtk_widget_get_frame_clock(GTK_WIDGET(ventana.gobj())), "after-paint",
            [&](GdkFrameClock*) { ++cuadros; });

        std::printf(
            "| run | frames | process CPU per frame (ms) | main thread CPU per frame (ms) |\n"
            "|---|---|---|---|\n");
        for (int r = 1; r <= repeticiones; ++r) {
            // Each run is a fresh overlay, so its entrance starts at its first frame.
            auto* bienvenida = Gtk::make_managed<WelcomeOverlay>(scope, [] {});
            cuadros = 0;
            const double proceso = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
            const double hilo = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            ventana.set_child(*bienvenida);
            runFor(std::chrono::duration_cast<std::chrono::milliseconds>(duracionEntrada));
            const int n = cuadros;
            std::printf("| %d | %d | %.2f | %.2f |\n", r, n,
                        (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - proceso) / n,
                        (cpuMs(CLOCK_THREAD_CPUTIME_ID) - hilo) / n);
            ventana.unset_child();
            runFor(std::chrono::milliseconds(300));
        }
    }
    setPlugins(nullptr);
    return 0;
}
