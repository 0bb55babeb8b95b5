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

namespace quelvaris::bench {

namespace fs = std::filesystem;

EntornoVista::EntornoVista() {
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
}

EntornoVista::~EntornoVista() {
    std::error_code ec;
    fs::remove_all(_hogar, ec);
}

Servidor::Servidor(const std::string& cert, const std::string& key, Handler handler)
    : _handler(std::move(handler)) {
    GError* error = nullptr;
    auto tls = adopt(g_tls_certificate_new_from_files(cert.c_str(), key.c_str(), &error));
    if (!tls)
        g_error("%s", error->message);
    _server = adopt(soup_server_new("tls-certificate", tls.get(), nullptr));
    soup_server_add_handler(
        _server.get(), nullptr,
        [](SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer datos) {
            static_cast<Servidor*>(datos)->_handler(msg, path);
        },
        this, nullptr);
    if (!soup_server_listen_local(
            _server.get(), 0,
            SoupServerListenOptions(SOUP_SERVER_LISTEN_HTTPS | SOUP_SERVER_LISTEN_IPV4_ONLY),
            &error))
        g_error("%s", error->message);
    GSList* uris = soup_server_get_uris(_server.get());
    const std::string puerto = std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    hosts().portal = "portal.quelvaris.localhost:" + puerto;
    hosts().editor = "docs.quelvaris.localhost:" + puerto;
    setSesionWeb(adopt(webkit_network_session_new_ephemeral()));
}

bool esperar(const std::function<bool()>& hecho, double segundos) {
    // A timer wakes the loop at the end, so that a wait with nothing happening still ends.
    bool fin = false;
    guint reloj = g_timeout_add(
        guint(segundos * 1000),
        [](gpointer datos) {
            *static_cast<bool*>(datos) = true;
            return G_SOURCE_REMOVE;
        },
        &fin);
    while (!hecho() && !fin)
        g_main_context_iteration(nullptr, TRUE);
    if (!fin)
        g_source_remove(reloj);
    return hecho();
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
            if (valor)
                e->valor = jsc_value_to_double(valor.get());
            e->hecho = true;
        },
        &estado);
    esperar([&] { return estado.hecho; });
    return estado.valor;
}

long memoriaKiB(pid_t pid, const char* fichero, const char* campo) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + fichero);
    std::string linea;
    const std::size_t largo = std::strlen(campo);
    while (std::getline(in, linea))
        if (linea.compare(0, largo, campo) == 0)
            return std::stol(linea.substr(largo));
    return 0;
}

std::vector<pid_t> descendientes(const std::string& comando) {
    std::map<pid_t, std::vector<pid_t>> hijos;
    for (auto& entrada : fs::directory_iterator("/proc")) {
        pid_t pid = std::atoi(entrada.path().filename().c_str());
        std::ifstream stat(entrada.path() / "stat");
        std::string texto;
        std::getline(stat, texto);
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
