// The print path of a large PDF end to end: a page in the real portal view calls print, its script
// fetches the PDF and hands it over, the app reads the message and the PDF print service (a
// stand-in that only keeps the bytes) holds them. Gives the time in the page, the time in the app
// and how far each process's resident memory rose above where it stood before the print.
//
//   bench_impresion_vista [--mb 50] [--repeats 5]      (needs a display)

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "core/hosts.h"
#include "core/platform.h"
#include "core/provider_scope.h"
#include "entorno_vista.h"
#include "plugins/preferences_store.h"
#include "providers/traducciones_provider.h"
#include "readers/impresion_mensaje.h"
#include "screens/macos_webview.h"
#include "support/main_loop.h"

using namespace quelvaris;
using namespace quelvaris::bench;
using namespace quelvaris::testing;
namespace fs = std::filesystem;

namespace {

// The bytes arrive here: the moment and the size are all the benchmark needs.
struct ImpresoraQueGuarda : PdfPrinter {
    gint64 recibido = 0;
    std::size_t bytes = 0;
    Task<> printPdf(Bytes pdf, std::string) override {
        recibido = g_get_real_time();
        bytes = pdf.size();
        co_return;
    }
};

// The page notes when its last step before handing the message over (the JSON text) is done.
constexpr const char* paginaPdf = R"(<!doctype html><meta charset=utf-8>
<script>
  const stringify = JSON.stringify;
  JSON.stringify = function () {
    const texto = stringify.apply(this, arguments);
    window.__entregado = performance.timeOrigin + performance.now();
    return texto;
  };
</script>
<embed type="application/pdf" src="/documento.pdf" width="400" height="300">)";

// Resets the kernel's peak resident figure, so the next peak is the print's own.
void reiniciarPico(pid_t pid) {
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

} // namespace

int main(int argc, char** argv) {
    std::size_t mb = 50;
    int repeticiones = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--mb")
            mb = std::stoul(argv[i + 1]);
        else if (opt == "--repeats")
            repeticiones = std::stoi(argv[i + 1]);
    }
    EntornoVista entorno;

    // The PDF: a header and bytes that do not compress.
    std::string pdf = "%PDF-1.4\n";
    pdf.resize(mb << 20);
    for (std::size_t i = 9; i < pdf.size(); ++i)
        pdf[i] = char((i * 2654435761u) >> 13);

    testing::HttpsServer servidor;
    servidor.handle("/", [&](SoupServerMessage* msg, const std::string& path) {
        soup_server_message_set_status(msg, 200, nullptr);
        if (path == "/documento.pdf")
            soup_server_message_set_response(msg, "application/pdf", SOUP_MEMORY_STATIC, pdf.data(),
                                             pdf.size());
        else
            soup_server_message_set_response(msg, "text/html", SOUP_MEMORY_STATIC, paginaPdf,
                                             std::strlen(paginaPdf));
    });
    apuntarA(servidor);

    Plugins registro;
    registro.preferences = std::make_unique<JsonPreferencesStore>();
    auto impresora = std::make_unique<ImpresoraQueGuarda>();
    auto* impresoraQueGuarda = impresora.get();
    registro.pdfPrinter = std::move(impresora);
    setPlugins(&registro);
    {
        ProviderScope scope;
        scope.declare<TraduccionesProvider>(
            [] { return std::make_shared<TraduccionesProvider>("es"); });
        Gtk::Window ventana;
        ventana.set_default_size(1024, 700);
        auto* vista =
            Gtk::make_managed<MacOSWebview>(scope, "https://" + hosts().portal + "/recibo",
                                            MacOSWebview::OnVentana([](std::string) {}));
        ventana.set_child(*vista);
        ventana.present();
        if (!runUntil([&] { return !vista->cargando(); }, std::chrono::minutes(2)))
            g_error("the page did not load");

        std::printf(
            "| run | page: print call to message (ms) | app: message to print service (ms) | "
            "UI process peak above start (MiB) | web process peak above start (MiB) |\n"
            "|---|---|---|---|---|\n");
        for (int r = 0; r < repeticiones; ++r) {
            auto web = descendientes("WebKitWebProcess");
            for (pid_t pid : web)
                reiniciarPico(pid);
            reiniciarPico(getpid());
            long uiAntes = memoriaKiB(getpid(), "status", "VmRSS:");
            long webAntes = 0;
            for (pid_t pid : web)
                webAntes += memoriaKiB(pid, "status", "VmRSS:");
            impresoraQueGuarda->bytes = 0;
            evaluar(vista->controller(), "window.__entregado = 0; 0");
            const double llamada = g_get_real_time() / 1000.0;
            evaluar(vista->controller(), "window.print(); 0");
            if (!runUntil([&] { return impresoraQueGuarda->bytes == pdf.size(); },
                          std::chrono::minutes(2)))
                g_error("the PDF did not reach the print service");
            const double recibido = impresoraQueGuarda->recibido / 1000.0;
            long uiPico = memoriaKiB(getpid(), "status", "VmHWM:");
            long webPico = 0;
            for (pid_t pid : web)
                webPico += memoriaKiB(pid, "status", "VmHWM:");
            const double entregado = evaluar(vista->controller(), "window.__entregado");
            std::printf("| %d | %.0f | %.0f | %.1f | %.1f |\n", r + 1, entregado - llamada,
                        recibido - entregado, (uiPico - uiAntes) / 1024.0,
                        (webPico - webAntes) / 1024.0);
        }

        // The app's own share on its own: reading and decoding a message of the same size.
        gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(pdf.data()), pdf.size());
        GCharPtr copia(g_strconcat(R"({"tipo":"pdf","datos":")", base64, "\"}", nullptr));
        g_free(base64);
        const std::size_t largo = std::strlen(copia.get());
        auto inicio = std::chrono::steady_clock::now();
        auto impresion = Impresion::desde(std::move(copia));
        std::chrono::duration<double> segundos = std::chrono::steady_clock::now() - inicio;
        if (!impresion || !impresion->pdf || impresion->pdf->size() != pdf.size())
            g_error("the message did not read back");
        std::printf("\nmessage parse and decode: %.1f MB of message text in %.0f ms = %.0f MB/s\n",
                    largo / 1e6, segundos.count() * 1e3, largo / 1e6 / segundos.count());
        ventana.unset_child();
    }
    setPlugins(nullptr);
    return 0;
}
