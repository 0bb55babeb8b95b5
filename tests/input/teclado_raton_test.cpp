// Real key presses and mouse buttons through the X server, so these tests run one at a time on the
// shared display.

#include <gtest/gtest.h>

#include "core/permisos_web.h"
#include "engine/dialogos.h"
#include "engine/web_fixture.h"
#include "screens/buscador.h"
#include "screens/macos_webview.h"
#include "support/frames.h"
#include "support/render.h"
#include "support/teclado.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

using TecladoRatonTest = WebFixture;

TEST_F(TecladoRatonTest, CtrlFOpensTheFindBarOfTheFocusedViewAndEscapeGivesThePageTheKeys) {
    pagina("portal", "/p", "<!doctype html><p>Cuota de marzo</p>");
    pagina("docs", "/d", "<!doctype html><p>Acta de la junta</p>");
    auto* caja = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    mostrar(*caja);
    auto& portalVista = vista(portal("/p"), caja);
    auto& editor = vista(docs("/d"), caja);
    // The window first has the keyboard, then the editor's view within it.
    enfocar(window);
    gtk_widget_grab_focus(GTK_WIDGET(editor.controller()));

    teclas(window, "ctrl+f");
    ASSERT_TRUE(runUntil([&] { return editor.buscador().get_visible(); }));
    EXPECT_FALSE(portalVista.buscador().get_visible());
    auto* foco = gtk_window_get_focus(window.gobj());
    EXPECT_TRUE(foco &&
                gtk_widget_is_ancestor(foco, GTK_WIDGET(editor.buscador().entrada().gobj())));

    escribir(window, "acta");
    ASSERT_TRUE(runUntil([&] { return editor.buscador().coincidencias() == 1; }));
    teclas(window, "Escape");
    ASSERT_TRUE(runUntil([&] { return !editor.buscador().get_visible(); }));
    EXPECT_EQ(gtk_window_get_focus(window.gobj()), GTK_WIDGET(editor.controller()));
}

// The address past the host, as the page's links and the history walk it.
std::string ruta(MacOSWebview& v) {
    std::string uri = webkit_web_view_get_uri(v.controller());
    return uri.substr(uri.find('/', std::string("https://").size()));
}

TEST_F(TecladoRatonTest, AltArrowsAndTheMouseSideButtonsWalkTheHistory) {
    // A link over the whole page: a real click on it makes the second entry, as a person's does.
    pagina("portal", "/h",
           "<!doctype html><style>a{position:fixed;inset:0}</style><a href='?p=dos'>dos</a>");
    auto& v = vista(portal("/h?p=uno"));
    ASSERT_TRUE(loadAfter(v.controller(), [&] { clic(window, 200, 200, 1); }));
    ASSERT_EQ(ruta(v), "/h?p=dos");

    // Each step waits for the load it starts: the address changes as soon as a step is asked for,
    // and the next step only finds its history entry once that load has been committed.
    struct Paso {
        const char* nombre;
        std::function<void()> hacer;
        const char* ruta;
    } pasos[] = {
        {"Alt+Left", [&] { teclas(window, "alt+Left"); }, "/h?p=uno"},
        {"Alt+Right", [&] { teclas(window, "alt+Right"); }, "/h?p=dos"},
        {"back button", [&] { clic(window, 200, 200, 8); }, "/h?p=uno"},
        {"forward button", [&] { clic(window, 200, 200, 9); }, "/h?p=dos"},
    };
    for (auto& paso : pasos) {
        EXPECT_TRUE(loadAfter(v.controller(), paso.hacer)) << paso.nombre;
        EXPECT_EQ(ruta(v), paso.ruta) << paso.nombre;
    }
}

TEST_F(TecladoRatonTest, ThePermissionDialogTakesTheKeysAndGivesThemBackToThePage) {
    const std::string pagina = R"(<!doctype html><input id=campo><script>
        window.r = {};
        function ubicacion(n) {
            navigator.geolocation.getCurrentPosition(() => r[n] = 'ok', e => r[n] = e.code);
        }
        </script>)";
    this->pagina("portal", "/p", pagina);
    this->pagina("docs", "/p", pagina);
    auto& v = vista(portal("/p"));
    enfocar(window);
    gtk_widget_grab_focus(GTK_WIDGET(v.controller()));
    auto* paginaVista = GTK_WIDGET(v.controller());

    // Asks, and gives the dialog once it has the keyboard, on one of its answers.
    auto preguntar = [&]() -> GtkWindow* {
        js(v.controller(), "ubicacion('u')");
        if (!runUntil([] { return !dialogos().empty(); }))
            return nullptr;
        auto* dialogo = GTK_WINDOW(dialogos().front());
        // Other tests' windows on the shared display may take the focus later: it counts that
        // the dialog had it once shown.
        bool activo = gtk_window_is_active(dialogo);
        auto cambio = connectSignal<void(GtkWindow*, GParamSpec*)>(
            dialogo, "notify::is-active",
            [&](GtkWindow* w, GParamSpec*) { activo |= bool(gtk_window_is_active(w)); });
        EXPECT_TRUE(runUntil([&] { return activo; }));
        EXPECT_TRUE(GTK_IS_BUTTON(gtk_window_get_focus(dialogo)));
        return dialogo;
    };

    // The safe answer is where the keyboard starts; Escape gives it too.
    auto* dialogo = preguntar();
    ASSERT_TRUE(dialogo);
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(gtk_window_get_focus(dialogo))), "Bloquear");
    teclas(*Glib::wrap(dialogo), "Escape");
    ASSERT_TRUE(runUntil([] { return dialogos().empty(); }));
    EXPECT_TRUE(runUntil([&] { return js(v.controller(), "return r.u ?? null") == 1; }));
    // The page has the keys again: what is typed next lands in its field.
    EXPECT_EQ(gtk_window_get_focus(window.gobj()), paginaVista);
    js(v.controller(), "document.getElementById('campo').focus()");
    // The closed dialog had the X focus: the window takes it back before anything is typed.
    enfocar(window);
    ASSERT_TRUE(runUntil([&] { return js(v.controller(), "return document.hasFocus()") == true; }));
    escribir(window, "hola");
    EXPECT_TRUE(runUntil([&] {
        return js(v.controller(), "return document.getElementById('campo').value") == "hola";
    }));

    // Tab reaches the other answer, with its focus ring, and Enter gives it.
    ASSERT_TRUE(cargar(v.controller(), docs("/p")));
    dialogo = preguntar();
    ASSERT_TRUE(dialogo);
    teclas(*Glib::wrap(dialogo), "Tab");
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(gtk_window_get_focus(dialogo))), "Permitir");
    // Once the focus ring's transition has run.
    waitForClock(*Glib::wrap(GTK_WIDGET(dialogo)), std::chrono::milliseconds(300));
    savePng(*Glib::wrap(GTK_WIDGET(dialogo)), "permiso_dialogo_teclado");
    teclas(*Glib::wrap(dialogo), "Return");
    ASSERT_TRUE(runUntil([] { return dialogos().empty(); }));
    EXPECT_TRUE(runUntil([&] {
        return runTask(registry.preferences->getBool(
                   clavePermiso(hosts().editor, Permiso::ubicacion))) == true;
    }));
    EXPECT_EQ(gtk_window_get_focus(window.gobj()), paginaVista);
}

} // namespace
