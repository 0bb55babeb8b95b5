#include "screens/salida_tab.h"

#include "core/async.h"
#include "core/gobject.h"
#include "core/task.h"

namespace quelvaris {

namespace {

// The page has let go of the focus: no control of its own holds it.
constexpr const char* sinControl =
    "document.activeElement === null || document.activeElement === document.body";

Task<> seguirSiSalio(Ref<WebKitWebView> vista, GtkDirectionType direccion) {
    // The engine has the key by the next turn of the main loop; the question goes after it.
    co_await sleep_for(std::chrono::milliseconds(0));
    auto result = co_await gioCall([&](GAsyncReadyCallback cb, gpointer data) {
        webkit_web_view_evaluate_javascript(vista.get(), sinControl, -1, "quelvaris", nullptr,
                                            nullptr, cb, data);
    });
    GError* error = nullptr;
    auto salio =
        adopt(webkit_web_view_evaluate_javascript_finish(vista.get(), result.get(), &error));
    // A page that went meanwhile has nothing to hand on.
    if (error) {
        g_error_free(error);
        co_return;
    }
    auto* widget = GTK_WIDGET(vista.get());
    if (jsc_value_to_boolean(salio.get()) && gtk_widget_has_focus(widget))
        if (auto* raiz = gtk_widget_get_root(widget))
            gtk_widget_child_focus(GTK_WIDGET(raiz), direccion);
}

} // namespace

void instalarSalidaConTab(Gtk::Widget& sobre, WebKitWebView* vista) {
    // The engine keeps a hidden text view inside the web view only to read key bindings; the focus
    // leaving the page would land in it and stay there.
    for (auto* hijo = gtk_widget_get_first_child(GTK_WIDGET(vista)); hijo;
         hijo = gtk_widget_get_next_sibling(hijo))
        if (GTK_IS_TEXT_VIEW(hijo))
            gtk_widget_set_focusable(hijo, FALSE);

    auto teclas = Gtk::EventControllerKey::create();
    teclas->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    teclas->signal_key_pressed().connect(
        [vista](guint tecla, guint, Gdk::ModifierType estado) {
            const auto tiene = [estado](Gdk::ModifierType m) {
                return (estado & m) != Gdk::ModifierType(0);
            };
            const bool tab =
                tecla == GDK_KEY_Tab || tecla == GDK_KEY_KP_Tab || tecla == GDK_KEY_ISO_Left_Tab;
            if (tab && !tiene(Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK)) {
                const bool atras =
                    tecla == GDK_KEY_ISO_Left_Tab || tiene(Gdk::ModifierType::SHIFT_MASK);
                detach(seguirSiSalio(retain(vista),
                                     atras ? GTK_DIR_TAB_BACKWARD : GTK_DIR_TAB_FORWARD));
            }
            // The page has the key first.
            return false;
        },
        false);
    sobre.add_controller(teclas);
}

} // namespace quelvaris
