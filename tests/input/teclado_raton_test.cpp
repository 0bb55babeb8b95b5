// Real key presses and mouse buttons through the X server (xdotool), so these tests run one at a
// time on the shared display.

#include <gtest/gtest.h>

#include "engine/web_fixture.h"
#include "screens/buscador.h"
#include "screens/macos_webview.h"

// After the gtkmm headers: Xlib's macros would break them.
#include <gdk/x11/gdkx.h>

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

    // Runs xdotool on this test's window, raised and focused first.
    void xdotool(const std::string& acciones) {
        auto xid = gdk_x11_surface_get_xid(window.get_surface()->gobj());
        auto id = std::to_string(xid);
        std::string linea =
            "xdotool windowraise " + id + " windowfocus --sync " + id + " " + acciones;
        int estado = 0;
        ASSERT_TRUE(g_spawn_command_line_sync(linea.c_str(), nullptr, nullptr, &estado, nullptr));
        EXPECT_EQ(estado, 0) << linea;
    }
};

TEST_F(TecladoRatonTest, CtrlFOpensTheFindBarOfTheFocusedViewAndEscapeGivesThePageTheKeys) {
    pagina("portal", "/p", "<!doctype html><p>Cuota de marzo</p>");
    pagina("docs", "/d", "<!doctype html><p>Acta de la junta</p>");
    auto* caja = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    auto& portalVista = vista(portal("/p"));
    auto& editor = vista(docs("/d"));
    caja->append(portalVista);
    caja->append(editor);
    mostrar(*caja);
    ASSERT_TRUE(esperarCarga(portalVista.controller()));
    ASSERT_TRUE(esperarCarga(editor.controller()));
    // The window first has the keyboard, then the editor's view within it.
    xdotool("");
    gtk_widget_grab_focus(GTK_WIDGET(editor.controller()));

    xdotool("key ctrl+f");
    ASSERT_TRUE(runUntil([&] { return editor.buscador().get_visible(); }));
    EXPECT_FALSE(portalVista.buscador().get_visible());
    auto* foco = gtk_window_get_focus(window.gobj());
    EXPECT_TRUE(foco &&
                gtk_widget_is_ancestor(foco, GTK_WIDGET(editor.buscador().entrada().gobj())));

    xdotool("type acta");
    ASSERT_TRUE(runUntil([&] { return editor.buscador().coincidencias() == 1; }));
    xdotool("key Escape");
    ASSERT_TRUE(runUntil([&] { return !editor.buscador().get_visible(); }));
    EXPECT_EQ(gtk_window_get_focus(window.gobj()), GTK_WIDGET(editor.controller()));
}

} // namespace
