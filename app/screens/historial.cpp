/*
 * Binds back and forward navigation of a web view to keys and mouse buttons on a wrapping widget.
 * Both controllers run in the capture phase, so they see each event before the view does. Each
 * step first checks that the history has somewhere to go, so a press at either end does nothing.
 */
#include "screens/historial.h"

namespace quelvaris {

namespace {

void atras(WebKitWebView* vista) {
    if (webkit_web_view_can_go_back(vista))
        webkit_web_view_go_back(vista);
}

void adelante(WebKitWebView* vista) {
    if (webkit_web_view_can_go_forward(vista))
        webkit_web_view_go_forward(vista);
}

} // namespace

void instalarHistorial(Gtk::Widget& sobre, WebKitWebView* vista) {
    // Before the page: the engine would take these keys and buttons for itself.
    auto atajos = Gtk::ShortcutController::create();
    atajos->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    const std::pair<const char*, void (*)(WebKitWebView*)> teclas[] = {
        {"<Alt>Left", atras},
        {"<Alt>Right", adelante},
        {"Back", atras},
        {"Forward", adelante},
    };
    for (auto [tecla, paso] : teclas) {
        auto accion =
            Gtk::CallbackAction::create([vista, paso](Gtk::Widget&, const Glib::VariantBase&) {
                paso(vista);
                // Returning true marks the key handled, so the page never gets it.
                return true;
            });
        atajos->add_shortcut(
            Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string(tecla), accion));
    }
    sobre.add_controller(atajos);

    auto botones = Gtk::GestureClick::create();
    // Button 0 listens to every button; the handler picks which ones to keep.
    botones->set_button(0);
    botones->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    // The gesture is held by raw pointer, so the handler it owns does not keep it alive.
    botones->signal_pressed().connect([vista, gesto = botones.get()](int, double, double) {
        const guint boton = gesto->get_current_button();
        // 8 and 9 are the mouse's back and forward buttons.
        if (boton != 8 && boton != 9) {
            // Every other button belongs to the page.
            gesto->set_state(Gtk::EventSequenceState::DENIED);
            return;
        }
        gesto->set_state(Gtk::EventSequenceState::CLAIMED);
        boton == 8 ? atras(vista) : adelante(vista);
    });
    sobre.add_controller(botones);
}

} // namespace quelvaris
