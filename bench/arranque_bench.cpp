// Start-up and memory of whole programs showing the demo portal, measured from outside: each client
// is started with a fresh home, the X server tells when its window is created and first drawn, and
// a beacon that the served pages send on their load event tells when the page has loaded. A few
// seconds later the proportional set size of every process the client started is added up.
//
//   bench_arranque --site DIR --cert CERT --key KEY [--port 8443] [--runs 10] [--settle 3]
//                  [--seed RELATIVE_PATH CONTENT] --client NAME 'COMMAND LINE' [--client ...]
//
// A seed is a file written into every run's fresh home before the client starts (the app's
// preferences of a returning user, for one). With --warm each client keeps one home over its runs,
// after a first launch that is not counted: caches, shader caches and profiles are then warm, as
// for someone who used the program before.
// In a command line {url} is the portal's start page, {cert} the certificate and {home} the run's
// fresh home. Runs go round the clients in turn so that load on the machine touches them alike.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <glib-unix.h>
#include <glib.h>
#include <libsoup/soup.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* beacon =
    "<script>addEventListener('load', () => navigator.sendBeacon('/__cargado', ''));</script>";

struct Medida {
    std::optional<double> primerCuadro; // ms from start to the first drawing in a window
    std::optional<double> pedida;       // ms from start to the page's request
    std::optional<double> cargada;      // ms from start to the page's load event
    double pssMiB = 0;
    int procesos = 0;
};

struct Estado {
    fs::path site;
    gint64 inicio = 0;
    std::optional<gint64> pedida; // the first page request
    std::optional<gint64> cargada;
    std::optional<gint64> dibujada;
    Display* x = nullptr;
    int damageEvento = 0;
    std::map<Window, Damage> vigiladas;
} estado;

std::string leer(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void servir(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer) {
    std::string ruta = path;
    if (ruta == "/__cargado") {
        if (!estado.cargada)
            estado.cargada = g_get_monotonic_time();
        soup_server_message_set_status(msg, 204, nullptr);
        return;
    }
    fs::path relativa = fs::path(ruta).relative_path().lexically_normal();
    fs::path file = estado.site / relativa;
    if (relativa.empty() || relativa.string().starts_with("..") || fs::is_directory(file))
        file /= "index.html";
    else if (!fs::exists(file) && file.extension().empty())
        file += ".html";
    if (!fs::is_regular_file(file)) {
        soup_server_message_set_status(msg, 404, nullptr);
        return;
    }
    std::string body = leer(file);
    std::string tipo = "application/octet-stream";
    if (file.extension() == ".html") {
        if (!estado.pedida)
            estado.pedida = g_get_monotonic_time();
        tipo = "text/html; charset=utf-8";
        body += beacon;
    } else if (file.extension() == ".css") {
        tipo = "text/css";
    } else if (file.extension() == ".js") {
        tipo = "text/javascript";
    }
    soup_server_message_set_status(msg, 200, nullptr);
    soup_server_message_set_response(msg, tipo.c_str(), SOUP_MEMORY_COPY, body.data(), body.size());
}

// Every top-level window gets a damage watch as soon as it exists, so its first drawing is seen.
void leerX() {
    while (XPending(estado.x)) {
        XEvent e;
        XNextEvent(estado.x, &e);
        if (e.type == CreateNotify && !e.xcreatewindow.override_redirect) {
            estado.vigiladas[e.xcreatewindow.window] =
                XDamageCreate(estado.x, e.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (e.type == estado.damageEvento + XDamageNotify) {
            // Toolkits make small helper windows too: the frame that counts is a real window's.
            auto& dano = reinterpret_cast<XDamageNotifyEvent&>(e);
            XWindowAttributes atributos;
            if (!estado.dibujada && XGetWindowAttributes(estado.x, dano.drawable, &atributos) &&
                atributos.map_state == IsViewable && atributos.width >= 200 &&
                atributos.height >= 200)
                estado.dibujada = g_get_monotonic_time();
            XDamageSubtract(estado.x, dano.damage, None, None);
        } else if (e.type == DestroyNotify) {
            estado.vigiladas.erase(e.xdestroywindow.window);
        }
    }
}

std::map<pid_t, std::vector<pid_t>> hijos() {
    std::map<pid_t, std::vector<pid_t>> arbol;
    for (auto& entrada : fs::directory_iterator("/proc")) {
        pid_t pid = std::atoi(entrada.path().filename().c_str());
        if (pid <= 0)
            continue;
        std::string stat = leer(entrada.path() / "stat");
        auto fin = stat.rfind(')');
        if (fin == std::string::npos)
            continue;
        char s;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + fin + 1, " %c %d", &s, &ppid) == 2)
            arbol[ppid].push_back(pid);
    }
    return arbol;
}

// The driver is the subreaper of everything it starts, so daemonised helpers stay in its tree.
std::vector<pid_t> descendientes() {
    auto arbol = hijos();
    std::vector<pid_t> todos, pendientes{getpid()};
    while (!pendientes.empty()) {
        pid_t pid = pendientes.back();
        pendientes.pop_back();
        for (pid_t hijo : arbol[pid]) {
            todos.push_back(hijo);
            pendientes.push_back(hijo);
        }
    }
    return todos;
}

double pssMiB(const std::vector<pid_t>& pids) {
    long kib = 0;
    for (pid_t pid : pids) {
        std::istringstream rollup(leer(fs::path("/proc") / std::to_string(pid) / "smaps_rollup"));
        std::string linea;
        while (std::getline(rollup, linea))
            if (linea.starts_with("Pss:"))
                kib += std::atol(linea.c_str() + 4);
    }
    return kib / 1024.0;
}

void esperar(GMainContext* ctx, double segundos, const std::function<bool()>& hecho = nullptr) {
    gint64 fin = g_get_monotonic_time() + gint64(segundos * 1e6);
    while (g_get_monotonic_time() < fin && !(hecho && hecho())) {
        g_main_context_iteration(ctx, FALSE);
        leerX();
        g_usleep(1000);
    }
}

void terminar(GMainContext* ctx) {
    for (int senal : {SIGTERM, SIGKILL}) {
        for (pid_t pid : descendientes())
            kill(pid, senal);
        esperar(ctx, 3, [] {
            while (waitpid(-1, nullptr, WNOHANG) > 0) {
            }
            return descendientes().empty();
        });
    }
}

std::string sustituir(std::string linea, const std::map<std::string, std::string>& valores) {
    for (auto& [clave, valor] : valores)
        for (auto pos = linea.find(clave); pos != std::string::npos; pos = linea.find(clave))
            linea.replace(pos, clave.size(), valor);
    return linea;
}

std::vector<std::pair<std::string, std::string>> semillas;

fs::path hogarNuevo(const std::string& nombre) {
    fs::path home =
        fs::temp_directory_path() / ("bench-arranque-" + std::to_string(getpid()) + "-" + nombre);
    fs::remove_all(home);
    fs::create_directories(home);
    for (auto& [ruta, contenido] : semillas) {
        fs::create_directories((home / ruta).parent_path());
        std::ofstream(home / ruta) << contenido;
    }
    return home;
}

Medida correr(GMainContext* ctx, const std::string& linea, const fs::path& home,
              const std::string& url, const std::string& cert, double asentar) {
    auto comando = sustituir(linea, {{"{url}", url}, {"{cert}", cert}, {"{home}", home.string()}});
    gchar** argv = nullptr;
    GError* error = nullptr;
    if (!g_shell_parse_argv(comando.c_str(), nullptr, &argv, &error))
        g_error("%s", error->message);
    gchar** env = g_get_environ();
    env = g_environ_setenv(env, "HOME", home.c_str(), TRUE);
    for (auto [var, sub] : {std::pair{"XDG_CONFIG_HOME", "config"},
                            {"XDG_DATA_HOME", "data"},
                            {"XDG_CACHE_HOME", "cache"},
                            {"XDG_STATE_HOME", "state"}})
        env = g_environ_setenv(env, var, (home / sub).c_str(), TRUE);

    estado.pedida.reset();
    estado.cargada.reset();
    estado.dibujada.reset();
    estado.inicio = g_get_monotonic_time();
    GPid pid;
    if (!g_spawn_async(nullptr, argv, env,
                       GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                   G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                       nullptr, nullptr, &pid, &error))
        g_error("%s", error->message);
    g_strfreev(argv);
    g_strfreev(env);

    esperar(ctx, 60, [] { return estado.cargada && estado.dibujada; });
    Medida m;
    auto ms = [](std::optional<gint64> t) -> std::optional<double> {
        if (!t)
            return std::nullopt;
        return (*t - estado.inicio) / 1000.0;
    };
    m.primerCuadro = ms(estado.dibujada);
    m.pedida = ms(estado.pedida);
    m.cargada = ms(estado.cargada);
    esperar(ctx, asentar);
    auto pids = descendientes();
    m.procesos = int(pids.size());
    m.pssMiB = pssMiB(pids);
    terminar(ctx);
    return m;
}

double mediana(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string cert, key;
    int port = 8443, runs = 10;
    double asentar = 3;
    bool caliente = false;
    std::vector<std::pair<std::string, std::string>> clientes;
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        auto valor = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (opt == "--site")
            estado.site = valor();
        else if (opt == "--cert")
            cert = valor();
        else if (opt == "--key")
            key = valor();
        else if (opt == "--port")
            port = std::stoi(valor());
        else if (opt == "--runs")
            runs = std::stoi(valor());
        else if (opt == "--warm")
            caliente = true;
        else if (opt == "--settle")
            asentar = std::stod(valor());
        else if (opt == "--seed") {
            auto ruta = valor();
            semillas.emplace_back(ruta, valor());
        } else if (opt == "--client") {
            auto nombre = valor();
            clientes.emplace_back(nombre, valor());
        }
    }
    if (estado.site.empty() || cert.empty() || key.empty() || clientes.empty()) {
        std::cerr << "usage: bench_arranque --site DIR --cert CERT --key KEY [--port N] [--runs N] "
                     "[--settle S] --client NAME 'COMMAND' ...\n";
        return 2;
    }
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    GError* error = nullptr;
    GTlsCertificate* tls = g_tls_certificate_new_from_files(cert.c_str(), key.c_str(), &error);
    if (!tls)
        g_error("%s", error->message);
    SoupServer* server = soup_server_new("tls-certificate", tls, nullptr);
    soup_server_add_handler(server, nullptr, servir, nullptr, nullptr);
    if (!soup_server_listen_local(
            server, port,
            SoupServerListenOptions(SOUP_SERVER_LISTEN_HTTPS | SOUP_SERVER_LISTEN_IPV4_ONLY),
            &error))
        g_error("%s", error->message);

    estado.x = XOpenDisplay(nullptr);
    if (!estado.x)
        g_error("no X display");
    int damageError = 0;
    if (!XDamageQueryExtension(estado.x, &estado.damageEvento, &damageError))
        g_error("no DAMAGE extension");
    // Clients' windows come and go under the watches (and input-only ones take no damage watch):
    // errors about them say nothing about the measure.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XSelectInput(estado.x, DefaultRootWindow(estado.x), SubstructureNotifyMask);
    XFlush(estado.x);

    const std::string url =
        "https://portal.quelvaris.localhost:" + std::to_string(port) + "/es/login";
    GMainContext* ctx = g_main_context_default();
    std::map<std::string, std::vector<Medida>> medidas;
    std::map<std::string, fs::path> hogares;
    if (caliente)
        for (auto& [nombre, linea] : clientes) {
            hogares[nombre] = hogarNuevo(nombre);
            correr(ctx, linea, hogares[nombre], url, cert, asentar);
        }
    for (int run = 0; run < runs; ++run)
        for (auto& [nombre, linea] : clientes) {
            const fs::path home = caliente ? hogares[nombre] : hogarNuevo(nombre);
            auto m = correr(ctx, linea, home, url, cert, asentar);
            if (!caliente)
                fs::remove_all(home);
            std::cerr << nombre << " run " << run + 1 << ": first frame "
                      << (m.primerCuadro ? std::to_string(*m.primerCuadro) : "-") << " ms, request "
                      << (m.pedida ? std::to_string(*m.pedida) : "-") << " ms, load "
                      << (m.cargada ? std::to_string(*m.cargada) : "-") << " ms, PSS " << m.pssMiB
                      << " MiB in " << m.procesos << " processes\n";
            medidas[nombre].push_back(m);
        }

    std::printf("| client | first frame (ms) | page request (ms) | load event (ms) | PSS after "
                "load (MiB) | "
                "processes | runs without a load event |\n|---|---|---|---|---|---|---|\n");
    for (auto& [nombre, linea] : clientes) {
        std::vector<double> cuadro, peticion, carga, pss, procesos;
        int fallos = 0;
        for (auto& m : medidas[nombre]) {
            if (m.primerCuadro)
                cuadro.push_back(*m.primerCuadro);
            if (m.pedida)
                peticion.push_back(*m.pedida);
            if (m.cargada)
                carga.push_back(*m.cargada);
            else
                ++fallos;
            pss.push_back(m.pssMiB);
            procesos.push_back(m.procesos);
        }
        std::printf("| %s | %.0f | %.0f | %.0f | %.1f | %.0f | %d |\n", nombre.c_str(),
                    mediana(cuadro), mediana(peticion), mediana(carga), mediana(pss),
                    mediana(procesos), fallos);
    }
    for (auto& [nombre, home] : hogares)
        fs::remove_all(home);
    return 0;
}
