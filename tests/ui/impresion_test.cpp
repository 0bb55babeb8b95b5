// Print handling with a real web view and notice bar; the PDF print service and the browser are
// fakes (the real ones would print paper or open a browser). Page prints go through GTK's real
// print dialog, answered by the test with the print-to-file printer.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <adwaita.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <webkit/webkit.h>

#include "core/gobject.h"
#include "core/platform.h"
#include "core/signal.h"
#include "plugins/preferences_store.h"
#include "providers/traducciones_provider.h"
#include "screens/impresion.h"
#include "support/main_loop.h"
#include "support/platform_fakes.h"
#include "support/widget_tree.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

// Walks GTK's list of toplevel windows and returns the first visible print dialog, or nullptr if
// there is none, so callers can answer, cancel or check for a dialog.
GtkPrintUnixDialog* dialogoAbierto() {
    auto* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        auto window = adopt(G_OBJECT(g_list_model_get_item(toplevels, i)));
        if (GTK_IS_PRINT_UNIX_DIALOG(window.get()) &&
            gtk_widget_get_visible(GTK_WIDGET(window.get())))
            return GTK_PRINT_UNIX_DIALOG(window.get());
    }
    return nullptr;
}

// A portal view under a notice bar in a window, with fake print service and browser.
class Banco {
public:
    // The raw pointers are taken before ownership moves into _plugins, so tests can still read
    // what the print service and browser recorded. The load handler is connected before the HTML
    // is loaded so the finished event cannot be missed.
    explicit Banco(std::string idioma = "es") {
        auto printer = std::make_unique<FakePdfPrinter>();
        auto launcher = std::make_unique<FakeUrlLauncher>();
        impresora = printer.get();
        navegador = launcher.get();
        _plugins.pdfPrinter = std::move(printer);
        _plugins.urlLauncher = std::move(launcher);
        _plugins.preferences = std::make_unique<JsonPreferencesStore>();
        setPlugins(&_plugins);
        scope.declare<TraduccionesProvider>(
            [idioma] { return std::make_shared<TraduccionesProvider>(idioma); });

        _view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, nullptr));
        _notices = ADW_TOAST_OVERLAY(adw_toast_overlay_new());
        adw_toast_overlay_set_child(_notices, GTK_WIDGET(_view));
        _window = GTK_WINDOW(gtk_window_new());
        gtk_window_set_child(_window, GTK_WIDGET(_notices));
        gtk_window_set_default_size(_window, 600, 400);
        gtk_window_present(_window);
        bool cargada = false;
        auto onLoad = connectSignal<void(WebKitWebView*, WebKitLoadEvent)>(
            _view, "load-changed",
            [&](WebKitWebView*, WebKitLoadEvent e) { cargada |= e == WEBKIT_LOAD_FINISHED; });
        // The view's own address differs from the one in paginaEnOtraParte, which lets the tests
        // tell which address a page print used and which one the browser was given.
        webkit_web_view_load_html(_view, "<h1>Cuotas</h1>", "https://portal.example/es/cuotas");
        EXPECT_TRUE(runUntil([&] { return cargada; }));
    }

    // A dialog left open by a test is cancelled first. The plugins are cleared before the _plugins
    // member that owns them is destroyed, so the global pointer never outlives its target.
    ~Banco() {
        if (auto* dialog = dialogoAbierto())
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        gtk_window_destroy(_window);
        setPlugins(nullptr);
    }

    // Handles the message to its end; a page print's dialog is answered with the print-to-file
    // printer writing to `destino`, after `antes` has run.
    void imprimirMensaje(std::string mensaje, const std::filesystem::path& destino = {},
                         std::function<void()> antes = {}) {
        // Both are stored before the timer starts because responderDialogo reads them on each
        // poll.
        _destino = destino;
        _antes = std::move(antes);
        // A dialog is answered only when a destination is given; PDF messages open no dialog and
        // leave it empty. Every 50 ms the timer looks for the dialog and keeps repeating while
        // responderDialogo returns true.
        if (!destino.empty())
            _respuesta = SourceHandle::timeout(50ms, [this] { return responderDialogo(); });
        // Blocks until the print task ends, for at most 60 s. PrintTarget carries the view, the
        // notice bar, the provider scope and the screen's alive token.
        runTask(imprimir(GCharPtr(g_strdup(mensaje.c_str())),
                         PrintTarget{_view, _notices, scope, _vista->alive()}),
                60s);
    }

    // Notices are read as the visible, non-empty label texts under the notice bar.
    std::vector<std::string> avisos() {
        std::vector<std::string> textos;
        for (auto* etiqueta : descendants<Gtk::Label>(*Glib::wrap(GTK_WIDGET(_notices))))
            if (etiqueta->get_visible() && !etiqueta->get_text().empty())
                textos.push_back(etiqueta->get_text());
        return textos;
    }

    // Dropping the Lifetime ends the alive token that each PrintTarget was given, so prints still
    // running see the screen as gone.
    void cerrarPantalla() { _vista.reset(); }

    // Starts one more print without waiting for it, as the page's bridge does.
    void pedir(std::string mensaje) {
        // The task is detached and nobody waits for its outcome, so a request that is being
        // ignored cannot stall the test.
        detach(imprimir(GCharPtr(g_strdup(mensaje.c_str())),
                        PrintTarget{_view, _notices, scope, _vista->alive()}));
    }

    ProviderScope scope;
    FakePdfPrinter* impresora = nullptr;
    FakeUrlLauncher* navegador = nullptr;
    // Counts dialogs that were confirmed with OK, so a test can check that exactly one print
    // reached its dialog.
    int dialogos = 0;

private:
    // Says whether to look again.
    bool responderDialogo() {
        // No dialog yet: returning true keeps the timer polling.
        auto* dialog = dialogoAbierto();
        if (!dialog)
            return true;
        auto* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
        if (!printer || !gtk_printer_is_virtual(printer)) {
            // The file printer shows up a moment after the dialog; the settings select it then.
            auto settings = adopt(gtk_print_settings_new());
            gtk_print_settings_set_printer(settings.get(), "Print to File");
            gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI,
                                   ("file://" + _destino.string()).c_str());
            gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
            gtk_print_unix_dialog_set_settings(dialog, settings.get());
            return true;
        }
        // The dialog is counted and antes runs while the dialog is still open, so antes acts while
        // the print is in progress. Returning false then stops the timer.
        dialogos++;
        if (_antes)
            _antes();
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        return false;
    }

    Plugins _plugins;
    WebKitWebView* _view = nullptr;
    AdwToastOverlay* _notices = nullptr;
    GtkWindow* _window = nullptr;
    // Stands for the screen's lifetime; cerrarPantalla resets it to simulate the screen closing.
    std::unique_ptr<Lifetime> _vista = std::make_unique<Lifetime>();
    std::filesystem::path _destino;
    std::function<void()> _antes;
    SourceHandle _respuesta;
};

// Print-to-file output goes to the user's cache folder.
std::filesystem::path carpeta() {
    return g_get_user_cache_dir();
}

// A folder that does not exist makes the print job fail.
std::filesystem::path destinoImposible() {
    return carpeta() / "no-existe" / "pagina.pdf";
}

// A page print request whose address differs from the page the view has loaded.
const std::string paginaEnOtraParte = R"({"tipo":"pagina","url":"https://portal.example/es/otra"})";

} // namespace

// One job reaches the print service under the name Quelvaris, its bytes decoded from the message's
// data field, and no notice appears.
TEST(Impresion, PdfGoesToThePrintServiceAsItIsUnderTheJobName) {
    Banco banco;
    banco.imprimirMensaje(R"({"tipo":"pdf","datos":"JVBERi0xLjQK/w=="})");
    ASSERT_EQ(banco.impresora->trabajos.size(), 1u);
    EXPECT_EQ(banco.impresora->trabajos[0].nombre, "Quelvaris");
    EXPECT_EQ(banco.impresora->trabajos[0].pdf,
              (std::vector<std::uint8_t>{'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n', 0xff}));
    EXPECT_TRUE(banco.avisos().empty());
}

// Each malformed or non-print message runs to its end without a job, a dialog, a browser launch or
// a notice.
TEST(Impresion, MessagesThatAreNoPrintRequestPrintAndShowNothing) {
    Banco banco;
    for (const char* mensaje :
         {"", "[]", R"("pdf")", R"({"tipo":"pdf","datos":""})",
          R"({"tipo":"pdf","datos":"%%%%","url":"https://portal.example/"})"}) {
        SCOPED_TRACE(mensaje);
        banco.imprimirMensaje(mensaje);
    }
    EXPECT_TRUE(banco.impresora->trabajos.empty());
    EXPECT_EQ(dialogoAbierto(), nullptr);
    EXPECT_TRUE(banco.navegador->abiertas.empty());
    EXPECT_TRUE(banco.avisos().empty());
}

// The print service fails after its single attempt, and that failure leads neither to the browser
// nor to a notice.
TEST(Impresion, FailedPdfPrintNeverFallsBack) {
    Banco banco;
    banco.impresora->falla = true;
    banco.imprimirMensaje(R"({"tipo":"pdf","datos":"JVBERi0="})");
    EXPECT_EQ(banco.impresora->trabajos.size(), 1u);
    EXPECT_TRUE(banco.navegador->abiertas.empty());
    EXPECT_TRUE(banco.avisos().empty());
}

// The dialog is confirmed once, the file is written, and the browser is not used even though the
// message names another address.
TEST(Impresion, PagePrintPrintsTheViewsPageWhateverAddressTheMessageNames) {
    Banco banco;
    auto destino = carpeta() / "pagina.pdf";
    banco.imprimirMensaje(paginaEnOtraParte, destino);
    EXPECT_EQ(banco.dialogos, 1);
    EXPECT_TRUE(std::filesystem::exists(destino));
    EXPECT_TRUE(banco.navegador->abiertas.empty());
    EXPECT_TRUE(banco.avisos().empty());
}

// The destination lies in a folder that does not exist, so every case reaches exactly one dialog
// and then a failed print. A web address is then opened with a notice in the case's language. If
// the browser fails or the address is not usable, a failure notice appears instead. A missing or
// non-string address shows nothing.
TEST(Impresion, FailedPagePrintOpensTheBrowserWithATranslatedNotice) {
    struct Caso {
        const char* idioma;
        bool navegadorFalla;
        std::string mensaje;
        std::vector<std::string> abiertas;
        std::vector<std::string> avisos;
    };
    const Caso casos[] = {
        {"en",
         false,
         paginaEnOtraParte,
         {"https://portal.example/es/otra"},
         {"Opening the page in your browser to print it…"}},
        {"it",
         false,
         paginaEnOtraParte,
         {"https://portal.example/es/otra"},
         {"Apertura della pagina nel browser per stamparla…"}},
        {"es",
         false,
         paginaEnOtraParte,
         {"https://portal.example/es/otra"},
         {"Abriendo la página en el navegador para imprimirla…"}},
        {"es", true, paginaEnOtraParte, {}, {"No se ha podido imprimir"}},
        {"es",
         false,
         R"({"tipo":"pagina","url":"no es una dirección"})",
         {},
         {"No se ha podido imprimir"}},
        // Only web addresses are handed to the desktop's handlers.
        {"en", false, R"({"tipo":"pagina","url":"file:///etc/passwd"})", {}, {"Could not print"}},
        {"es", false, R"({"tipo":"pagina"})", {}, {}},
        {"es", false, R"({"tipo":"pagina","url":42})", {}, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mensaje + " " + caso.idioma);
        // A new bench for each case, so the language and the browser's failure flag do not carry
        // over.
        Banco banco(caso.idioma);
        banco.navegador->falla = caso.navegadorFalla;
        banco.imprimirMensaje(caso.mensaje, destinoImposible());
        EXPECT_EQ(banco.dialogos, 1);
        EXPECT_EQ(banco.navegador->abiertas, caso.abiertas);
        EXPECT_EQ(banco.avisos(), caso.avisos);
    }
}

TEST(Impresion, ScreenGoneDuringAFailedPagePrintShowsNothing) {
    Banco banco;
    // The screen closes while the dialog is open, so after the failed print neither the browser
    // nor a notice may appear.
    banco.imprimirMensaje(paginaEnOtraParte, destinoImposible(), [&] { banco.cerrarPantalla(); });
    EXPECT_EQ(banco.dialogos, 1);
    EXPECT_TRUE(banco.navegador->abiertas.empty());
    EXPECT_TRUE(banco.avisos().empty());
}

// Four more requests arrive while the first dialog is open. None of them may get a dialog or a
// print job.
TEST(Impresion, RequestsWhileAPrintIsInProgressAreIgnored) {
    Banco banco;
    const std::string pdf = R"({"tipo":"pdf","datos":"JVBERi0xLjQK"})";
    // The page asks again, for its page and for a PDF, while the first dialog is open.
    banco.imprimirMensaje(paginaEnOtraParte, carpeta() / "rafaga.pdf", [&] {
        for (int i = 0; i < 3; ++i)
            banco.pedir(paginaEnOtraParte);
        banco.pedir(pdf);
    });
    EXPECT_EQ(banco.dialogos, 1);
    EXPECT_TRUE(banco.impresora->trabajos.empty());
    // The ignored requests get time to show a dialog if any had been served. None may be open
    // afterwards.
    runFor(300ms);
    EXPECT_EQ(dialogoAbierto(), nullptr);

    // Once the print is over the next one is served.
    banco.imprimirMensaje(pdf);
    EXPECT_EQ(banco.impresora->trabajos.size(), 1u);
}
