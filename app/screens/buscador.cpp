/*
 * A find bar laid over a web view's page that drives the view's find controller. The constructor
 * builds the field and buttons and wires them to search forward, search backward or close. It also
 * listens to the controller's found and not-found signals to keep the match count and the error
 * look, and installs Escape on the bar and a capturing Ctrl+F on the overlay. abrir refreshes the
 * texts, shows the bar and repeats the current query. cerrar hides the bar, ends the highlighting
 * and gives focus back to the view.
 */
#include "screens/buscador.h"

#include "providers/traducciones_provider.h"

namespace quelvaris {

namespace {

// Upper limit, passed with every search, on how many matches the controller counts.
constexpr guint maxCoincidencias = 1000;
// Case is ignored, and next or previous wraps from the last match to the first and back.
constexpr guint32 opciones = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

// Flat icon buttons centred vertically so they line up with the field.
void boton(Gtk::Button& b, const char* icono) {
    b.set_icon_name(icono);
    b.add_css_class("flat");
    b.set_valign(Gtk::Align::CENTER);
}

} // namespace

Buscador::Buscador(Gtk::Overlay& sobre, WebKitWebView* vista, ProviderScope& scope)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 4), _vista(vista), _scope(scope),
      _find(webkit_web_view_get_find_controller(vista)) {
    // libadwaita's card look: the theme's own colours, a rounded floating bar.
    add_css_class("card");
    add_css_class("toolbar");
    set_halign(Gtk::Align::END);
    set_valign(Gtk::Align::START);
    set_margin(12);
    set_visible(false);

    _entrada.set_width_chars(24);
    append(_entrada);
    _sinResultados.add_css_class("dim-label");
    _sinResultados.set_visible(false);
    append(_sinResultados);
    boton(_anterior, "go-up-symbolic");
    boton(_siguiente, "go-down-symbolic");
    boton(_cerrar, "window-close-symbolic");
    append(_anterior);
    append(_siguiente);
    append(_cerrar);

    // Each edit of the text runs a new search; Enter and the entry's own next and previous
    // bindings only step through the search already running.
    _entrada.signal_search_changed().connect([this] { _buscar(); });
    _entrada.signal_activate().connect([this] { webkit_find_controller_search_next(_find); });
    _entrada.signal_next_match().connect([this] { webkit_find_controller_search_next(_find); });
    _entrada.signal_previous_match().connect(
        [this] { webkit_find_controller_search_previous(_find); });
    _entrada.signal_stop_search().connect([this] { cerrar(); });
    _anterior.signal_clicked().connect([this] { webkit_find_controller_search_previous(_find); });
    _siguiente.signal_clicked().connect([this] { webkit_find_controller_search_next(_find); });
    _cerrar.signal_clicked().connect([this] { cerrar(); });

    // A success clears the label and error style that an earlier failed search left behind.
    _encontrado = connectSignal<void(WebKitFindController*, guint)>(
        _find, "found-text", [this](WebKitFindController*, guint n) {
            _coincidencias = n;
            _sinResultados.set_visible(false);
            _entrada.remove_css_class("error");
        });
    // A failed search leaves zero matches, shows the label and gives the field the error style.
    _noEncontrado = connectSignal<void(WebKitFindController*)>(_find, "failed-to-find-text",
                                                               [this](WebKitFindController*) {
                                                                   _coincidencias = 0;
                                                                   _sinResultados.set_visible(true);
                                                                   _entrada.add_css_class("error");
                                                               });

    // Escape anywhere in the bar closes it, not only in its field.
    auto teclas = Gtk::ShortcutController::create();
    teclas->add_shortcut(Gtk::Shortcut::create(
        Gtk::ShortcutTrigger::parse_string("Escape"),
        Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
            cerrar();
            return true;
        })));
    add_controller(teclas);

    // Ctrl+F over the view, before the page sees it.
    auto atajo = Gtk::ShortcutController::create();
    // In the capture phase the overlay's controller sees the key before the view inside it.
    atajo->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    atajo->add_shortcut(Gtk::Shortcut::create(
        Gtk::ShortcutTrigger::parse_string("<Control>f"),
        Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
            abrir();
            return true;
        })));
    // The bar goes over the overlay's child, hidden until abrir.
    sobre.add_controller(atajo);
    sobre.add_overlay(*this);
}

void Buscador::_textos() {
    const auto& t = _scope.read<TraduccionesProvider>().translations();
    // GTK 4.8's search field has the property but no setter of its own.
    g_object_set(_entrada.gobj(), "placeholder-text", std::string(texto(t, "buscar_hint")).c_str(),
                 nullptr);
    _sinResultados.set_text(Glib::ustring(std::string(texto(t, "sin_resultados"))));
    _anterior.set_tooltip_text(Glib::ustring(std::string(texto(t, "anterior"))));
    _siguiente.set_tooltip_text(Glib::ustring(std::string(texto(t, "siguiente"))));
    _cerrar.set_tooltip_text(Glib::ustring(std::string(texto(t, "cerrar"))));
}

void Buscador::abrir() {
    // The texts of the language in use now; the bar is made once per view.
    _textos();
    set_visible(true);
    _entrada.grab_focus();
    // Selecting the whole text lets new typing replace the old query; the search is run again
    // because cerrar ended the highlighting.
    _entrada.select_region(0, -1);
    if (!_entrada.get_text().empty())
        _buscar();
}

void Buscador::cerrar() {
    // When the bar is already hidden, there is nothing to finish and focus stays where it is.
    if (!get_visible())
        return;
    set_visible(false);
    // Ending the search removes the match highlighting from the page.
    webkit_find_controller_search_finish(_find);
    gtk_widget_grab_focus(GTK_WIDGET(_vista));
}

void Buscador::_buscar() {
    const Glib::ustring buscado = _entrada.get_text();
    // An empty query starts no search, so neither controller signal comes to reset the count,
    // label and style; they are reset here instead.
    if (buscado.empty()) {
        webkit_find_controller_search_finish(_find);
        _coincidencias = 0;
        _sinResultados.set_visible(false);
        _entrada.remove_css_class("error");
        return;
    }
    webkit_find_controller_search(_find, buscado.c_str(), opciones, maxCoincidencias);
}

} // namespace quelvaris
