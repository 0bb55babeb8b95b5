#include "screens/salida_tab.h"

#include <memory>

namespace quelvaris {

namespace {

bool esTab(guint tecla, Gdk::ModifierType estado) {
    const bool tab =
        tecla == GDK_KEY_Tab || tecla == GDK_KEY_KP_Tab || tecla == GDK_KEY_ISO_Left_Tab;
    return tab && (estado & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK)) ==
                      Gdk::ModifierType(0);
}

} // namespace

void instalarSalidaConTab(Gtk::Widget& sobre, WebKitWebView* vista) {
    // The engine keeps a hidden text view inside the web view only to read key bindings; the focus
    // leaving the page would land in it and stay there.
    for (auto* hijo = gtk_widget_get_first_child(GTK_WIDGET(vista)); hijo;
         hijo = gtk_widget_get_next_sibling(hijo))
        if (GTK_IS_TEXT_VIEW(hijo))
            gtk_widget_set_focusable(hijo, FALSE);

    // Past the page's last control the engine hands the focus on to the app itself, and then gives
    // the same key press back to the window, whose own Tab would move the focus on a second time
    // (from the close button round to the page). The press is known again by its time.
    auto tabDeLaPagina = std::make_shared<guint32>(0);

    auto entrada = Gtk::EventControllerKey::create();
    entrada->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    entrada->signal_key_pressed().connect(
        [tabDeLaPagina, e = entrada.get()](guint tecla, guint, Gdk::ModifierType estado) {
            if (esTab(tecla, estado))
                *tabDeLaPagina = e->get_current_event_time();
            return false;
        },
        false);
    sobre.add_controller(entrada);

    auto devuelta = Gtk::EventControllerKey::create();
    devuelta->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    devuelta->signal_key_pressed().connect(
        [tabDeLaPagina, vista, d = devuelta.get()](guint tecla, guint, Gdk::ModifierType estado) {
            if (!esTab(tecla, estado) || d->get_current_event_time() != *tabDeLaPagina)
                return false;
            *tabDeLaPagina = 0;
            auto* raiz = gtk_widget_get_root(GTK_WIDGET(vista));
            return raiz && gtk_root_get_focus(raiz) != GTK_WIDGET(vista);
        },
        false);
    // The press comes back to the window, outside this widget: the watch is on the window while
    // the widget is in it.
    sobre.signal_realize().connect([&sobre, devuelta] {
        if (auto* raiz = dynamic_cast<Gtk::Widget*>(sobre.get_root()))
            raiz->add_controller(devuelta);
    });
    sobre.signal_unrealize().connect([devuelta] {
        if (auto* raiz = devuelta->get_widget())
            raiz->remove_controller(devuelta);
    });
}

} // namespace quelvaris
