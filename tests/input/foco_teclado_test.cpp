// Keyboard focus follows the portal screen's layers, tried with real key presses.

#include <gtest/gtest.h>

#include "engine/web_fixture.h"
#include "plugins/package_info.h"
#include "screens/desktop_webview_screen.h"
#include "screens/ventana_emergente.h"
#include "support/teclado.h"
#include "widgets/welcome_overlay.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

// Every key the page sees, in the capture phase before anything else; print shortcuts stop there,
// so that no print dialog takes over the test.
constexpr const char* paginaConCampo = R"(<!doctype html><input id=campo autofocus><script>
  window.teclas = [];
  addEventListener('keydown', function (e) {
    teclas.push((e.ctrlKey ? 'ctrl+' : '') + e.key);
    if (e.ctrlKey && e.key === 'p') e.stopImmediatePropagation();
  }, true);
</script>)";

// Depth-first and pre-order: raiz first, then each child's subtree in sibling order, so index 0 is
// the first matching widget in tree order.
template <class T> std::vector<T*> descendientes(Gtk::Widget& raiz) {
    std::vector<T*> out;
    if (auto* w = dynamic_cast<T*>(&raiz))
        out.push_back(w);
    for (auto* hijo = raiz.get_first_child(); hijo; hijo = hijo->get_next_sibling()) {
        auto mas = descendientes<T>(*hijo);
        out.insert(out.end(), mas.begin(), mas.end());
    }
    return out;
}

// The GTK test check returns null when the label matches and an allocated message when it does
// not, so an empty string means a match.
std::string nombreAccesible(Gtk::Widget& w, const char* esperado) {
    GCharPtr fallo(gtk_test_accessible_check_property(GTK_ACCESSIBLE(w.gobj()),
                                                      GTK_ACCESSIBLE_PROPERTY_LABEL, esperado));
    return fallo ? fallo.get() : "";
}

class FocoTecladoTest : public WebFixture {
protected:
    DesktopWebviewScreen& pantalla(bool bienvenida = false) {
        // Stores the welcome flag before the screen is built; bienvenida=true stores false, so the
        // welcome is shown.
        runTask(registry.preferences->setBool("welcome_shown", !bienvenida));
        pagina("portal", "/" + idioma + "/login", paginaConCampo);
        // The parent owns the managed widget once it is shown; _pantalla is only a pointer that
        // does not own it.
        _pantalla = Gtk::make_managed<DesktopWebviewScreen>(scope);
        mostrar(*_pantalla);
        return *_pantalla;
    }

    Gtk::Widget* foco() { return window.get_focus(); }
    // True when the window's focus widget is v's web view; a null v gives false.
    bool enfoca(MacOSWebview* v) { return v && foco() == Glib::wrap(GTK_WIDGET(v->controller())); }
    bool dentro(Gtk::Widget* capa) {
        // True when capa itself or any widget inside it holds the focus.
        return capa && foco() && (foco() == capa || foco()->is_ancestor(*capa));
    }
    std::string campo(MacOSWebview* v) {
        return js(v->controller(), "return document.getElementById('campo').value");
    }
    nlohmann::json vistas(MacOSWebview* v) { return js(v->controller(), "return teclas"); }
    // For example, ctrl+equal is recorded by the page as "ctrl+=".
    bool vio(MacOSWebview* v, const std::string& tecla) {
        auto t = vistas(v);
        return std::find(t.begin(), t.end(), tecla) != t.end();
    }

    DesktopWebviewScreen* _pantalla = nullptr;
};

TEST_F(FocoTecladoTest, TheSecondaryWindowTakesTheKeysAndGivesThemBackToThePortal) {
    idioma = "en";
    auto& p = pantalla();
    ASSERT_TRUE(runUntil([&] { return p.portal() && !p.portal()->cargando(); }));
    ASSERT_TRUE(runUntil([&] { return enfoca(p.portal()); }));
    // Served before the bridge asks for the page.
    pagina("portal", "/ventana", paginaConCampo);

    js(p.portal()->controller(), "await window.QuelvarisBridge.callHandler('quelvarisVentana', '" +
                                     portal("/ventana") + "')");
    ASSERT_TRUE(runUntil([&] { return p.ventana() && !p.ventana()->cuerpo().cargando(); }));
    auto* ventana = &p.ventana()->cuerpo();
    EXPECT_TRUE(enfoca(ventana));

    escribir(window, "hola");
    ASSERT_TRUE(runUntil([&] { return campo(ventana) == "hola"; }));
    // The page's capture listener stops ctrl+p, so no print dialog opens; keys arrive in order, so
    // once "ctrl+=" has been seen, ctrl+p has already been handled.
    teclas(window, "ctrl+p ctrl+equal");
    ASSERT_TRUE(runUntil([&] { return vio(ventana, "ctrl+="); }));
    EXPECT_TRUE(vio(ventana, "ctrl+p"));
    // The app's own zoom shortcut works on the window's page, not on the portal under the scrim.
    ASSERT_TRUE(
        runUntil([&] { return webkit_web_view_get_zoom_level(ventana->controller()) > 1.0; }));
    // The portal stays untouched: its zoom is still 1.0, its field is empty and it recorded no
    // keys.
    EXPECT_EQ(webkit_web_view_get_zoom_level(p.portal()->controller()), 1.0);
    EXPECT_EQ(campo(p.portal()), "");
    EXPECT_EQ(vistas(p.portal()), nlohmann::json::array());

    // The close button is named in the current language and follows a change of language.
    auto* cerrar = descendientes<Gtk::Button>(*p.ventana()).at(0);
    EXPECT_EQ(nombreAccesible(*cerrar, "Close"), "");
    // Switching to Italian must rename the same button.
    runTask(scope.read<TraduccionesProvider>().setIdioma("it"));
    EXPECT_EQ(nombreAccesible(*cerrar, "Chiudi"), "");

    // Tab leaves the page for the close button, and never for the portal below.
    teclas(window, "Tab");
    ASSERT_TRUE(runUntil([&] { return foco() == cerrar; }));
    teclas(window, "space");
    // Space presses the close button; the window goes away and the focus has to return to the
    // portal.
    ASSERT_TRUE(runUntil([&] { return p.ventana() == nullptr; }));
    EXPECT_TRUE(enfoca(p.portal()));
    escribir(window, "x");
    EXPECT_TRUE(runUntil([&] { return campo(p.portal()) == "x"; }));
}

TEST_F(FocoTecladoTest, TheWelcomeHoldsTheFocusAndIsUsableByKeyboardAlone) {
    auto& p = pantalla(true);
    ASSERT_TRUE(runUntil([&] { return p.bienvenida() != nullptr; }));
    auto* bienvenida = p.bienvenida();
    ASSERT_TRUE(runUntil([&] { return dentro(bienvenida); }));

    // The language buttons say their name, and the other languages' names in the current one.
    auto botones = descendientes<Gtk::Button>(*bienvenida);
    // In tree order: the three language buttons, then the start button; the first one starts with
    // the focus.
    ASSERT_EQ(botones.size(), 4u);
    EXPECT_EQ(foco(), botones[0]);
    // Moves to the second button and presses it, which selects English.
    teclas(window, "Tab space");
    ASSERT_TRUE(runUntil([&] { return scope.read<TraduccionesProvider>().idioma() == "en"; }));
    const char* nombres[] = {"Español (Spanish)", "English", "Italiano (Italian)"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nombreAccesible(*botones[i], nombres[i]), "");
        // Only English, at index 1, must report the pressed state.
        GCharPtr fallo(gtk_test_accessible_check_state(
            GTK_ACCESSIBLE(botones[i]->gobj()), GTK_ACCESSIBLE_STATE_PRESSED,
            i == 1 ? GTK_ACCESSIBLE_TRISTATE_TRUE : GTK_ACCESSIBLE_TRISTATE_FALSE));
        EXPECT_EQ(fallo ? std::string(fallo.get()) : "", "") << nombres[i];
    }
    runTask(scope.read<TraduccionesProvider>().setIdioma("es"));
    // In Spanish, the other languages' names are followed by their Spanish names.
    EXPECT_EQ(nombreAccesible(*botones[1], "English (inglés)"), "");
    runTask(scope.read<TraduccionesProvider>().setIdioma("en"));

    // Italiano, then the start button; the portal page takes the focus when the welcome goes.
    teclas(window, "Tab Tab space");
    ASSERT_TRUE(runUntil([&] { return p.bienvenida() == nullptr && p.portal(); }));
    ASSERT_TRUE(runUntil([&] { return !p.portal()->cargando(); }));
    EXPECT_TRUE(enfoca(p.portal()));
    EXPECT_EQ(webkit_web_view_get_uri(p.portal()->controller()), portal("/en/login"));
}

TEST_F(FocoTecladoTest, TheUpdateDialogOverThePortalTakesTheKeysAndGivesThemBack) {
    // Installed version 1.0 build 1 against a manifest offering 2.0 build 2, so the update dialog
    // appears in both rounds.
    registry.packageInfo = std::make_unique<BuildPackageInfo>("1.0", "1");
    for (bool obligatoria : {true, false}) {
        SCOPED_TRACE(obligatoria ? "obligatoria" : "opcional");
        nlohmann::json manifiesto = {
            {"version", "2.0"},
            {"build", 2},
            {"mandatory", obligatoria},
            {"platforms",
             {{"linux", {{"url", portal("/setup.deb")}, {"sha256", std::string(64, 'a')}}}}}};
        pagina("portal", "/downloads/latest.json", manifiesto.dump());
        auto& p = pantalla();
        Gtk::Widget* dialogo = nullptr;
        // Looks for the dialog among the screen's direct children and also waits for the portal
        // page to finish loading.
        ASSERT_TRUE(runUntil([&] {
            for (auto* w = p.get_first_child(); w; w = w->get_next_sibling())
                if (w->has_css_class("update-barrier"))
                    dialogo = w;
            return dialogo != nullptr && p.portal() && !p.portal()->cargando();
        }));
        // The dialog's main button starts with the focus.
        auto* principal = dynamic_cast<Gtk::Button*>(foco());
        ASSERT_TRUE(principal);
        EXPECT_EQ(principal->get_label(), "Descargar e instalar");

        // Tab goes round the dialog's notes (scrollable by keyboard) and buttons, and never
        // reaches the page below.
        escribir(window, "abc");
        std::vector<std::string> recorrido;
        for (int i = 0; i < 3; ++i) {
            teclas(window, "Tab");
            auto* b = dynamic_cast<Gtk::Button*>(foco());
            // Each stop is recorded as the button's label, "notas" for the scrolled notes, or "?"
            // when the focus has left the dialog or landed on anything else.
            recorrido.push_back(!dentro(dialogo) ? "?"
                                : b              ? std::string(b->get_label())
                                : dynamic_cast<Gtk::ScrolledWindow*>(foco()) ? "notas"
                                                                             : "?");
        }
        // The mandatory dialog has two stops, so a third Tab wraps back to the notes; the optional
        // one has three.
        const std::vector<std::string> esperado =
            obligatoria ? std::vector<std::string>{"notas", "Descargar e instalar", "notas"}
                        : std::vector<std::string>{"notas", "Omitir esta versión", "Ahora no"};
        EXPECT_EQ(recorrido, esperado);
        EXPECT_EQ(campo(p.portal()), "");
        EXPECT_EQ(vistas(p.portal()), nlohmann::json::array());
        if (obligatoria) {
            // The mandatory dialog offers no way out, so its screen is removed and the next round
            // builds a new one.
            window.unset_child();
            continue;
        }

        // "Not now" by keyboard; the page has the keys again.
        teclas(window, "space");
        ASSERT_TRUE(runUntil([&] { return enfoca(p.portal()); }));
        escribir(window, "x");
        EXPECT_TRUE(runUntil([&] { return campo(p.portal()) == "x"; }));
    }
}

} // namespace
