// The longest main-loop stall while the update service downloads and verifies an installer from a
// loopback server: a 1 ms timer on the main loop notes the longest gap between its runs, which is
// what a window would feel as a frozen frame. The server runs on a thread of its own.
//
//   bench_descarga [MIB]      (default 500; saves under $XDG_CACHE_HOME/quelvaris/updates)

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include "core/gobject.h"
#include "core/sha256.h"
#include "core/signal.h"
#include "services/update_service.h"

using namespace quelvaris;

namespace {

constexpr gsize kBloque = 1 << 20;

double cpuHiloMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Serves MIB blocks of the same mebibyte at every address, from its own thread and main context.
class Servidor {
public:
    Servidor(GBytes* bloque, int mib) : _bloque(bloque), _mib(mib) {
        _hilo = std::thread([this] { correr(); });
        while (!_puerto.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Servidor() {
        g_main_loop_quit(_bucle);
        _hilo.join();
    }
    unsigned puerto() const { return _puerto; }

private:
    void correr() {
        GMainContext* contexto = g_main_context_new();
        g_main_context_push_thread_default(contexto);
        _bucle = g_main_loop_new(contexto, FALSE);
        auto server = adopt(SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, nullptr)));
        soup_server_add_handler(
            server.get(), "/",
            [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer self) {
                auto* s = static_cast<Servidor*>(self);
                auto* body = soup_server_message_get_response_body(msg);
                // Written blocks are dropped, so the server holds one mebibyte whatever the size.
                soup_message_body_set_accumulate(body, FALSE);
                for (int i = 0; i < s->_mib; ++i)
                    soup_message_body_append_bytes(body, s->_bloque);
                soup_message_body_complete(body);
                soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
            },
            this, nullptr);
        soup_server_listen_local(server.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr);
        GSList* uris = soup_server_get_uris(server.get());
        _puerto = g_uri_get_port(static_cast<GUri*>(uris->data));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        g_main_loop_run(_bucle);
        server = {};
        g_main_loop_unref(_bucle);
        g_main_context_pop_thread_default(contexto);
        g_main_context_unref(contexto);
    }

    GBytes* _bloque;
    int _mib;
    std::thread _hilo;
    GMainLoop* _bucle = nullptr;
    std::atomic<unsigned> _puerto{0};
};

} // namespace

int main(int argc, char** argv) {
    const int mib = argc > 1 ? std::stoi(argv[1]) : 500;
    std::vector<guint8> datos(kBloque);
    for (gsize i = 0; i < datos.size(); ++i)
        datos[i] = static_cast<guint8>(g_random_int());
    GBytesPtr bloque(g_bytes_new(datos.data(), datos.size()));
    Sha256 digest;
    for (int i = 0; i < mib; ++i)
        digest.update(datos.data(), datos.size());

    Servidor servidor(bloque.get(), mib);
    UpdateInfo info;
    info.url = "http://127.0.0.1:" + std::to_string(servidor.puerto()) + "/bench-setup.deb";
    info.sha256 = digest.hex();

    // The gap between two runs of a 1 ms timer; the longest one is the stall. On a loaded machine
    // the wall-clock gap also holds the time the thread waited for a processor, so the main
    // thread's own CPU time between two runs is noted as well: that part is the app's work.
    struct Reloj {
        gint64 anterior = g_get_monotonic_time();
        double cpuAnterior = cpuHiloMs();
        gint64 peor = 0;
        double peorCpu = 0;
    } reloj;
    auto tic = SourceHandle::timeout(std::chrono::milliseconds(1), [&reloj] {
        gint64 ahora = g_get_monotonic_time();
        double cpu = cpuHiloMs();
        reloj.peor = std::max(reloj.peor, ahora - reloj.anterior);
        reloj.peorCpu = std::max(reloj.peorCpu, cpu - reloj.cpuAnterior);
        reloj.anterior = ahora;
        reloj.cpuAnterior = cpu;
        return true;
    });

    UpdateService service;
    const auto inicio = std::chrono::steady_clock::now();
    auto tarea = service.descargar(info, [](std::optional<double>) {});
    while (!tarea.done())
        g_main_context_iteration(nullptr, TRUE);
    std::chrono::duration<double> segundos = std::chrono::steady_clock::now() - inicio;
    try {
        std::string path = tarea.result();
        g_unlink(path.c_str());
        std::printf("%d MiB verified in %.2f s (%.0f MiB/s); longest main-loop stall %.1f ms "
                    "(main thread's own CPU in it at most %.1f ms)\n",
                    mib, segundos.count(), mib / segundos.count(), reloj.peor / 1000.0,
                    reloj.peorCpu);
    } catch (const std::exception& e) {
        std::printf("download failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
