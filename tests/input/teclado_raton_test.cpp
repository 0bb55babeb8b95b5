// Real key presses and mouse buttons through the X server (xdotool), so these tests run one at a
// time on the shared display.

#include <gtest/gtest.h>

#include <gdk/x11/gdkx.h>

#include "engine/web_fixture.h"
#include "screens/buscador.h"
#include "screens/macos_webview.h"

using namespace quelvaris;
using namespace quelvaris::testing;
using namespace std::chrono_literals;

namespace {

class TecladoRatonTest : public WebFixture {
protected:
    MacOSWebview& vista(const std::string& url) {
        auto* v = Gtk::make_managed<MacOSWebview>(scope, url);
        v->set_expand(true);
        return *v;
    }

    // Runs xdotool on this test's window, raised and focused first; %w stands for the window.
    void xdotool(const std::string& acciones) {
        auto xid = gdk_x11_surface_get_xid(window.get_surface()->gobj());
        auto id = std::to_string(xid);
        std::string linea =
            "xdotool windowraise " + id + " windowfocus --sync " + id + " " + acciones;
        for (auto pos = linea.find("%w"); pos != std::string::npos; pos = linea.find("%w"))
            linea.replace(pos, 2, id);
        int estado = 0;
        ASSERT_TRUE(g_spawn_command_line_sync(linea.c_str(), nullptr, nullptr, &estado, nullptr));
        EXPECT_EQ(estado, 0) << linea;
    }

    std::string ruta(MacOSWebview& v) {
        std::string uri = webkit_web_view_get_uri(v.controller());
        return uri.substr(uri.find('/', 8));
    }
};

TEST_F(TecladoRatonTest, CtrlFOpensTheFindBarOfTheFocusedViewAndEscapeGivesThePageTheKeys) {
    pagina("portal", "/p", "<!doctype html><p>Cuota de marzo</p>");
    pagina("docs", "/d", "<!doctype html><p>Acta de la junta</p>");
    Gtk::Box caja(Gtk::Orientation::HORIZONTAL);
    auto& portalVista = vista(portal("/p"));
    auto& editor = vista(docs("/d"));
    caja.append(portalVista);
    caja.append(editor);
    mostrar(caja);
    ASSERT_TRUE(esperarCarga(portalVista.controller()));
    ASSERT_TRUE(esperarCarga(editor.controller()));
    gtk_widget_grab_focus(GTK_WIDGET(editor.controller()));

    xdotool("key ctrl+f");
    ASSERT_TRUE(runUntil([&] { return editor.buscador().get_visible(); }));
    EXPECT_FALSE(portalVista.buscador().get_visible());
    EXPECT_TRUE(editor.buscador().entrada().has_focus());

    xdotool("type acta");
    ASSERT_TRUE(runUntil([&] { return editor.buscador().coincidencias() == 1; }));
    xdotool("key Escape");
    ASSERT_TRUE(runUntil([&] { return !editor.buscador().get_visible(); }));
    EXPECT_EQ(gtk_window_get_focus(window.gobj()), GTK_WIDGET(editor.controller()));
    caja.remove(portalVista);
    caja.remove(editor);
}

TEST_F(TecladoRatonTest, AltArrowsAndTheMouseSideButtonsWalkTheHistory) {
    pagina("portal", "/uno", "<!doctype html><a id=a href='/dos'>dos</a>");
    pagina("portal", "/dos", "<!doctype html><p>dos</p>");
    auto& v = vista(portal("/uno"));
    mostrar(v);
    ASSERT_TRUE(esperarCarga(v.controller()));
    js(v.controller(), "document.getElementById('a').click()");
    ASSERT_TRUE(runUntil([&] { return ruta(v) == "/dos" && !v.cargando(); }));
    gtk_widget_grab_focus(GTK_WIDGET(v.controller()));

    struct Paso {
        const char* acciones;
        const char* ruta;
    } pasos[] = {
        {"key alt+Left", "/uno"},
        {"key alt+Right", "/dos"},
        {"mousemove --window %w 200 200 click 8", "/uno"},
        {"mousemove --window %w 200 200 click 9", "/dos"},
    };
    for (auto& paso : pasos) {
        xdotool(paso.acciones);
        EXPECT_TRUE(runUntil([&] { return ruta(v) == paso.ruta && !v.cargando(); }))
            << paso.acciones << " left " << ruta(v);
    }
}

} // namespace
