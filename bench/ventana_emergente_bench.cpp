// Opening and closing the secondary window over the real portal screen again and again: the page
// asks for a window, its view loads, its close button shuts it and the portal reloads. Gives the UI
// process's resident and proportional memory after a warm-up and then every few rounds; a leak
// shows as a steady rise.
//
//   bench_ventana_emergente [--rounds 100]      (needs a display)

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <gtkmm.h>

#include "core/platform.h"
#include "core/provider_scope.h"
#include "entorno_vista.h"
#include "plugins/preferences_store.h"
#include "providers/traducciones_provider.h"
#include "screens/desktop_webview_screen.h"
#include "screens/macos_webview.h"
#include "screens/ventana_emergente.h"
#include "support/main_loop.h"
#include "support/widget_tree.h"
#include "widgets/welcome_overlay.h"

using namespace quelvaris;
using namespace quelvaris::bench;
using namespace quelvaris::testing;

namespace {

constexpr const char* paginaPortal =
    "<!doctype html><meta charset=utf-8><title>Portal</title><h1>Comunidades</h1>";
constexpr const char* paginaAyuda =
    "<!doctype html><meta charset=utf-8><title>Ayuda</title><p>Ayuda del portal</p>";

void fila(int ronda) {
    // What the allocator keeps for reuse is not a leak: it goes back before each reading.
    malloc_trim(0);
    std::printf("| %d | %.1f | %.1f | %zu |\n", ronda,
                memoriaKiB(getpid(), "status", "VmRSS:") / 1024.0,
                memoriaKiB(getpid(), "smaps_rollup", "Pss:") / 1024.0,
                descendientes("WebKitWebProcess").size());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    int rondas = 100;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--rounds")
            rondas = std::stoi(argv[i + 1]);
    }
    EntornoVista entorno;
    testing::HttpsServer servidor;
    servidor.handle("/", [](SoupServerMessage* msg, const std::string& path) {
        const bool ayuda = path == "/ayuda";
        const bool pagina = ayuda || path.ends_with("/login");
        soup_server_message_set_status(msg, pagina ? 200 : 404, nullptr);
        const char* cuerpo = ayuda ? paginaAyuda : pagina ? paginaPortal : "";
        soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_STATIC, cuerpo,
                                         std::strlen(cuerpo));
    });
    apuntarA(servidor);

    Plugins registro;
    registro.preferences = std::make_unique<JsonPreferencesStore>();
    setPlugins(&registro);
    // A returning user: the portal shows at once, without the welcome.
    auto vista = WelcomeOverlay::marcarVista();
    runUntil([&] { return vista.done(); });
    {
        ProviderScope scope;
        scope.declare<TraduccionesProvider>(
            [] { return std::make_shared<TraduccionesProvider>("es"); });
        Gtk::Window ventana;
        ventana.set_default_size(1280, 800);
        auto* pantalla = Gtk::make_managed<DesktopWebviewScreen>(scope);
        ventana.set_child(*pantalla);
        ventana.present();
        auto portalCargado = [&] { return pantalla->portal() && !pantalla->portal()->cargando(); };
        if (!runUntil(portalCargado))
            g_error("the portal did not load");

        auto ronda = [&] {
            evaluar(pantalla->portal()->controller(), "window.open('/ayuda'); 0");
            if (!runUntil([&] {
                    return pantalla->ventana() && !pantalla->ventana()->cuerpo().cargando();
                }))
                g_error("the secondary window did not open");
            descendants<Gtk::Button>(*pantalla->ventana()).front()->activate();
            if (!runUntil([&] { return !pantalla->ventana(); }) || !runUntil(portalCargado))
                g_error("the secondary window did not close");
        };
        std::printf("| rounds | UI RSS (MiB) | UI PSS (MiB) | web process entries (with sandbox "
                    "wrappers) |\n|---|---|---|---|\n");
        for (int i = 0; i < 5; ++i)
            ronda();
        runFor(std::chrono::seconds(1));
        fila(0);
        for (int i = 1; i <= rondas; ++i) {
            ronda();
            if (i % 20 == 0) {
                runFor(std::chrono::seconds(1));
                fila(i);
            }
        }
        ventana.unset_child();
    }
    setPlugins(nullptr);
    return 0;
}
