// CPU time per frame while the welcome's entrance runs: the whole UI process (the app's frame work
// and GTK's drawing, software rendering included under Xvfb) and its main thread alone.
//
//   bench_bienvenida [--repeats 5]      (needs a display; GSK_RENDERER picks GTK's renderer)

#include <time.h>

#include <chrono>
#include <cstdio>
#include <optional>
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

        // Frames drawn, and the frame clock's time of the first one of a run.
        int cuadros = 0;
        std::optional<gint64> primero;
        gint64 ultimo = 0;
        auto pintado = connectSignal<void(GdkFrameClock*)>(
            gtk_widget_get_frame_clock(GTK_WIDGET(ventana.gobj())), "after-paint",
            [&](GdkFrameClock* reloj) {
                ++cuadros;
                ultimo = gdk_frame_clock_get_frame_time(reloj);
                if (!primero)
                    primero = ultimo;
            });
        // The empty window on screen first.
        if (!runUntil([&] { return cuadros > 0; }, std::chrono::seconds(60)))
            g_error("the window was not drawn");

        std::printf(
            "| run | frames | process CPU per frame (ms) | main thread CPU per frame (ms) |\n"
            "|---|---|---|---|\n");
        for (int r = 1; r <= repeticiones; ++r) {
            // Each run is a fresh overlay, so its entrance starts at its first frame.
            auto* bienvenida = Gtk::make_managed<WelcomeOverlay>(scope, [] {});
            cuadros = 0;
            primero.reset();
            const double proceso = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
            const double hilo = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            ventana.set_child(*bienvenida);
            // Until the frame clock has moved on by the entrance's length: however slow the
            // machine, the run covers the whole entrance.
            const gint64 duracion = std::chrono::microseconds(duracionEntrada).count();
            if (!runUntil([&] { return primero && ultimo - *primero >= duracion; },
                          std::chrono::seconds(60)))
                g_error("the entrance did not run");
            const int n = cuadros;
            std::printf("| %d | %d | %.2f | %.2f |\n", r, n,
                        (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - proceso) / n,
                        (cpuMs(CLOCK_THREAD_CPUTIME_ID) - hilo) / n);
            ventana.unset_child();
            // The empty window drawn again before the next run.
            const int antes = cuadros;
            ventana.queue_draw();
            runUntil([&] { return cuadros > antes; }, std::chrono::seconds(60));
        }
    }
    setPlugins(nullptr);
    return 0;
}
