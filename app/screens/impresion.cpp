#include "screens/impresion.h"

#include <chrono>

#include "core/errors.h"
#include "core/gobject.h"
#include "core/platform.h"
#include "core/signal.h"
#include "providers/traducciones_provider.h"

namespace quelvaris {

namespace {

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

// Whether a print dialog or a page print is in progress anywhere in the app.
bool imprimiendo = false;

} // namespace

Task<> imprimir(GCharPtr mensaje, PrintTarget target) {
    // One print at a time: a page that asks again (or in a loop) while the user is answering the
    // print dialog is not obeyed, so dialogs never pile up.
    if (imprimiendo)
        co_return;
    auto impresion = Impresion::desde(std::move(mensaje));
    if (!impresion)
        co_return;
    imprimiendo = true;
    struct Fin {
        ~Fin() { imprimiendo = false; }
    } fin;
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
