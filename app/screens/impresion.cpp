#include "screens/impresion.h"

#include <array>
#include <chrono>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/errors.h"
#include "core/gobject.h"
#include "core/platform.h"
#include "core/signal.h"
#include "providers/traducciones_provider.h"

namespace quelvaris {

namespace {

constexpr auto alfabetoBase64 = [] {
    std::array<bool, 256> table{};
    for (unsigned char c :
         std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"))
        table[c] = true;
    return table;
}();

// Standard Base64 and nothing else: the library decoder skips characters it does not know, so it
// only sees text that passed this check.
bool esBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0)
        return false;
    std::size_t relleno = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    for (std::size_t i = 0, fin = text.size() - relleno; i < fin; ++i)
        if (!alfabetoBase64[static_cast<unsigned char>(text[i])])
            return false;
    return true;
}

// Decodes checked Base64 that ends at its terminating zero, overwriting it.
std::vector<std::uint8_t> decodificar(char* base64) {
    gsize largo = 0;
    auto* bytes = g_base64_decode_inplace(base64, &largo);
    return {bytes, bytes + largo};
}

// Prints the page the view shows. Completes when the job is done or the dialog was dismissed;
// throws when printing is not possible.
Task<> imprimirPagina(WebKitWebView* view) {
    auto operation = adopt(webkit_print_operation_new(view));
    GErrorPtr fallo;
    bool terminado = false;
    Event finished;
    auto onFailed = connectSignal<void(WebKitPrintOperation*, GError*)>(
        operation.get(), "failed",
        [&](WebKitPrintOperation*, GError* error) { fallo.reset(g_error_copy(error)); });
    auto onFinished = connectSignal<void(WebKitPrintOperation*)>(operation.get(), "finished",
                                                                 [&](WebKitPrintOperation*) {
                                                                     terminado = true;
                                                                     finished.notifyAll();
                                                                 });

    auto* root = gtk_widget_get_root(GTK_WIDGET(view));
    auto* parent = GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
    // The dialog runs its own main loop until the user answers.
    if (webkit_print_operation_run_dialog(operation.get(), parent) ==
        WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL)
        co_return;
    if (!terminado)
        co_await finished.wait();
    if (fallo)
        check(fallo.release());
}

bool esDireccionWeb(const std::string& url) {
    GError* error = nullptr;
    CPtr<GUri, g_uri_unref> uri(g_uri_parse(url.c_str(), G_URI_FLAGS_PARSE_RELAXED, &error));
    if (!uri) {
        g_error_free(error);
        return false;
    }
    // Only web addresses go to the browser: a page must not get other handlers started for it.
    const char* scheme = g_uri_get_scheme(uri.get());
    return g_ascii_strcasecmp(scheme, "https") == 0 || g_ascii_strcasecmp(scheme, "http") == 0;
}

// Opens the address in the default browser so that the user can print it from there, and says so.
Task<> imprimirEnNavegador(PrintTarget& target, std::string url) {
    const auto& translations = target.scope.read<TraduccionesProvider>().translations();
    std::string abierto(texto(translations, "imprimir_navegador"));
    std::string error(texto(translations, "imprimir_error"));
    auto notices = retain(target.notices);

    bool abrio = false;
    if (esDireccionWeb(url)) {
        try {
            co_await plugins().urlLauncher->launch(url);
            abrio = true;
        } catch (const std::exception&) {
        }
    }
    if (notices)
        adw_toast_overlay_add_toast(notices.get(),
                                    adw_toast_new((abrio ? abierto : error).c_str()));
}

} // namespace

std::optional<Impresion> Impresion::desde(std::string mensaje) {
    // The page script writes its PDF requests in exactly this compact form. Recognising it spares
    // the general JSON reader, which is several times slower than the decoding on documents of tens
    // of megabytes; Base64 holds neither quotes nor backslashes, so the text is then plainly that
    // object.
    constexpr std::string_view inicioPdf = R"({"tipo":"pdf","datos":")";
    constexpr std::string_view finPdf = R"("})";
    std::string_view texto(mensaje);
    if (texto.starts_with(inicioPdf) && texto.ends_with(finPdf) &&
        texto.size() >= inicioPdf.size() + finPdf.size() &&
        esBase64(texto.substr(inicioPdf.size(), texto.size() - inicioPdf.size() - finPdf.size()))) {
        mensaje.resize(texto.size() - finPdf.size());
        return Impresion{decodificar(mensaje.data() + inicioPdf.size()), std::nullopt};
    }

    auto json = nlohmann::json::parse(mensaje, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    if (auto tipo = json.find("tipo"); tipo != json.end() && *tipo == "pdf") {
        auto datos = json.find("datos");
        if (datos == json.end() || !datos->is_string() || !esBase64(datos->get_ref<std::string&>()))
            return std::nullopt;
        return Impresion{decodificar(datos->get_ref<std::string&>().data()), std::nullopt};
    }
    Impresion pagina;
    if (auto url = json.find("url"); url != json.end() && url->is_string())
        pagina.url = url->get<std::string>();
    return pagina;
}

Task<> imprimir(std::string mensaje, PrintTarget target) {
    auto impresion = Impresion::desde(std::move(mensaje));
    if (!impresion)
        co_return;
    bool fallo = false;
    try {
        if (impresion->pdf) {
            co_await plugins().pdfPrinter->printPdf(std::move(*impresion->pdf), "Quelvaris");
        } else if (target.view) {
            // The page's bridge call gets its answer before the print dialog takes over.
            co_await sleep_for{std::chrono::milliseconds(0)};
            if (!target.alive)
                co_return;
            co_await imprimirPagina(target.view);
        }
    } catch (const std::exception&) {
        fallo = true;
    }
    if (fallo && target.alive && impresion->url)
        co_await imprimirEnNavegador(target, std::move(*impresion->url));
}

} // namespace quelvaris
