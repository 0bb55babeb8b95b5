/*
 * Makes a throwaway home under the temp folder and points the XDG variables into it before
 * starting GTK, libadwaita, gtkmm and the app's theme; the destructor deletes it. The free
 * functions serve benchmarks that drive web views: aim the app's hosts at the test server, run
 * page script synchronously by spinning the main loop until WebKit's callback fires, and read
 * memory figures and process trees from /proc.
 */
#include "entorno_vista.h"

#include <adwaita.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include <cstring>
#include <fstream>
#include <map>
#include <unistd.h>

#include "core/hosts.h"
#include "screens/web_session.h"
#include "support/main_loop.h"
#include "theme_style.h"

namespace quelvaris::bench {

namespace fs = std::filesystem;

EntornoVista::EntornoVista() {
    // The XXXXXX is replaced to give a fresh folder; the returned string is copied into the path,
    // so freeing it at once is fine.
    char* hogar = g_dir_make_tmp("quelvaris-bench-XXXXXX", nullptr);
    _hogar = hogar;
    g_free(hogar);
    // GLib caches these folders on first use: they are set before the toolkit starts.
    for (auto [var, sub] : {std::pair{"XDG_CONFIG_HOME", "config"},
                            {"XDG_DATA_HOME", "data"},
                            {"XDG_CACHE_HOME", "cache"}})
        g_setenv(var, (_hogar / sub).c_str(), TRUE);
    gtk_init();
    adw_init();
    Gtk::init_gtkmm_internals();
    installThemeStyle(gdk_display_get_default());
}

EntornoVista::~EntornoVista() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(_hogar, ec);
}

void apuntarA(const testing::HttpsServer& servidor) {
    hosts().portal = servidor.hostPort("portal");
    hosts().editor = servidor.hostPort("docs");
    setSesionWeb(adopt(webkit_network_session_new_ephemeral()));
}

double evaluar(WebKitWebView* vista, const std::string& script) {
    struct Estado {
        double valor = 0;
        bool hecho = false;
    } estado;
    webkit_web_view_evaluate_javascript(
        vista, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* fuente, GAsyncResult* resultado, gpointer datos) {
            auto* e = static_cast<Estado*>(datos);
            auto valor = adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(fuente),
                                                                          resultado, nullptr));
            // A failed script leaves the value at 0, since the error is ignored.
            if (valor)
                e->valor = jsc_value_to_double(valor.get());
            e->hecho = true;
        },
        &estado);
    testing::runUntil([&] { return estado.hecho; }, std::chrono::minutes(2));
    return estado.valor;
}

long memoriaKiB(pid_t pid, const char* fichero, const char* campo) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + fichero);
    std::string linea;
    const std::size_t largo = std::strlen(campo);
    // A line such as "VmRSS:    12345 kB" leaves "    12345 kB" after the prefix; stol skips the
    // spaces and stops at " kB", giving 12345. A missing field or unreadable file gives 0.
    while (std::getline(in, linea))
        if (linea.compare(0, largo, campo) == 0)
            return std::stol(linea.substr(largo));
    return 0;
}

std::vector<pid_t> descendientes(const std::string& comando) {
    std::map<pid_t, std::vector<pid_t>> hijos;
    for (auto& entrada : fs::directory_iterator("/proc")) {
        // Non-numeric /proc entries read as 0 and are skipped below.
        pid_t pid = std::atoi(entrada.path().filename().c_str());
        std::ifstream stat(entrada.path() / "stat");
        std::string texto;
        std::getline(stat, texto);
        // The last ')' closes the command name, which may itself hold spaces or parentheses; the
        // state letter and parent pid follow it.
        auto fin = texto.rfind(')');
        int ppid = 0;
        char estado;
        if (pid > 0 && fin != std::string::npos &&
            std::sscanf(texto.c_str() + fin + 1, " %c %d", &estado, &ppid) == 2)
            hijos[ppid].push_back(pid);
    }
    std::vector<pid_t> encontrados, pendientes{getpid()};
    while (!pendientes.empty()) {
        pid_t pid = pendientes.back();
        pendientes.pop_back();
        // Every child is walked whether or not it matches, so matches under non-matching processes
        // are still found.
        for (pid_t hijo : hijos[pid]) {
            pendientes.push_back(hijo);
            std::ifstream cmd("/proc/" + std::to_string(hijo) + "/cmdline");
            std::string linea((std::istreambuf_iterator<char>(cmd)), {});
            if (linea.find(comando) != std::string::npos)
                encontrados.push_back(hijo);
        }
    }
    return encontrados;
}

} // namespace quelvaris::bench
