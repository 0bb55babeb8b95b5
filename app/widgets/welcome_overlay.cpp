/*
 * Builds the first-run welcome page and animates it. The constructor stacks the language row,
 * logo, title, subtitle, three points and start button in a centred column, each wrapped in a
 * Transformado, inside a width clamp and a vertical scroller. A frame-clock tick measures time
 * from its first frame and passes it through valorEntrada and valorLatido to fotograma; _mostrar
 * hands the resulting values to the wrappers on every frame. Texts and the selected language are
 * reapplied whenever the translations change, and the start button stores the seen flag before
 * calling onCerrar.
 */
#include "widgets/welcome_overlay.h"

#include <adwaita.h>

#include <map>

#include "core/gobject.h"
#include "core/platform.h"
#include "providers/traducciones_provider.h"
#include "widgets/accesible.h"
#include "widgets/transformado.h"

namespace quelvaris {

namespace {

// The column's maximum width in pixels.
constexpr int kAnchoMaximo = 460;

// The key of each language's name in the desktop texts.
const std::map<std::string_view, std::string_view> clavesIdioma = {
    {"es", "idioma_espanol"}, {"en", "idioma_ingles"}, {"it", "idioma_italiano"}};

// A language button is read out by the name it shows, followed by that language's name in the
// current language where the two differ: "Español (Spanish)".
std::string nombreAccesible(std::string_view code, std::string_view mostrado,
                            const Translations& escritorio) {
    // A language with no key here has an empty translated name, and only the shown name is used.
    // Names are compared case-folded, so if the translated name is also "English", the result is
    // just "English".
    auto clave = clavesIdioma.find(code);
    std::string traducido(clave == clavesIdioma.end() ? "" : texto(escritorio, clave->second));
    GCharPtr a(g_utf8_casefold(mostrado.data(), gssize(mostrado.size())));
    GCharPtr b(g_utf8_casefold(traducido.c_str(), -1));
    if (traducido.empty() || g_utf8_collate(a.get(), b.get()) == 0)
        return std::string(mostrado);
    return std::string(mostrado) + " (" + traducido + ")";
}

// The caller places the label; it is managed, so its container owns it.
Gtk::Label& etiqueta(const char* cls) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->add_css_class(cls);
    label->set_wrap(true);
    label->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    return *label;
}

} // namespace

WelcomeOverlay::WelcomeOverlay(ProviderScope& scope, std::function<void()> onCerrar)
    : Gtk::Box(Gtk::Orientation::VERTICAL), _scope(scope), _onCerrar(std::move(onCerrar)) {
    add_css_class("bienvenida");
    set_expand(true);

    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    column->set_valign(Gtk::Align::CENTER);
    column->set_margin(24);

    column->append(_selectorIdioma());

    _logoAnimado = &_animado(_logo());
    _logoAnimado->set_halign(Gtk::Align::CENTER);
    _logoAnimado->set_margin_top(36);
    column->append(*_logoAnimado);

    _titulo = &etiqueta("titulo");
    _titulo->add_css_class("principal");
    _titulo->set_justify(Gtk::Justification::CENTER);
    _tituloAnimado = &_animado(*_titulo);
    _tituloAnimado->set_margin_top(40);
    column->append(*_tituloAnimado);

    _subtitulo = &etiqueta("subtitulo");
    _subtitulo->add_css_class("secundario");
    _subtitulo->set_justify(Gtk::Justification::CENTER);
    _subtituloAnimado = &_animado(*_subtitulo);
    _subtituloAnimado->set_margin_top(10);
    column->append(*_subtituloAnimado);

    const char* icons[] = {"quelvaris-edificio-symbolic", "quelvaris-recibo-symbolic",
                           "quelvaris-sincronizar-symbolic"};
    // _punto stores each row's label in _textosPunto[i] for _aplicarIdioma. Only the first point
    // sits 32 px below the subtitle; the next ones follow 14 px apart.
    for (int i = 0; i < 3; ++i) {
        _puntosAnimados[i] = &_animado(_punto(icons[i], _textosPunto[i]));
        _puntosAnimados[i]->set_margin_top(i == 0 ? 32 : 14);
        column->append(*_puntosAnimados[i]);
    }

    _empezarBoton = Gtk::make_managed<Gtk::Button>();
    _empezarBoton->add_css_class("suggested-action");
    _empezarBoton->add_css_class("empezar");
    _empezarBoton->signal_clicked().connect([this] { detach(_empezar()); });
    _botonAnimado = &_animado(*_empezarBoton);
    _botonAnimado->set_margin_top(36);
    column->append(*_botonAnimado);

    // The column takes the full width up to its maximum, so it narrows with the window.
    auto* clamp = ADW_CLAMP(adw_clamp_new());
    adw_clamp_set_maximum_size(clamp, kAnchoMaximo);
    adw_clamp_set_tightening_threshold(clamp, kAnchoMaximo);
    adw_clamp_set_child(clamp, column->Gtk::Widget::gobj());

    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller->set_expand(true);
    // The scroller takes the clamp's floating reference.
    gtk_scrolled_window_set_child(scroller->gobj(), GTK_WIDGET(clamp));
    append(*scroller);

    // Runs after every label and button above exists, because _aplicarIdioma writes to all of
    // them.
    _scope.watch<TraduccionesProvider>(*this, [this] { _aplicarIdioma(); });
    _aplicarIdioma();

    // The wrappers take frame-zero values before the first tick, so the first drawing already
    // matches the start of the animation.
    _mostrar(fotograma(0, 0));
    _tick = TickCallback(Gtk::Widget::gobj(), [this](GdkFrameClock* clock) {
        gint64 now = gdk_frame_clock_get_frame_time(clock);
        // Time counts from the first tick's frame time, not from construction; a tick 250 000 µs
        // later gives elapsed 250 ms. Returning true keeps ticking for as long as _tick lives.
        if (!_inicio)
            _inicio = now;
        std::chrono::duration<double, std::milli> elapsed =
            std::chrono::microseconds(now - *_inicio);
        _mostrar(fotograma(valorEntrada(elapsed), valorLatido(elapsed)));
        return true;
    });
}

WelcomeOverlay::~WelcomeOverlay() = default;

Task<bool> WelcomeOverlay::pendiente() {
    auto shown = co_await plugins().preferences->getBool("welcome_shown");
    co_return !shown.value_or(false);
}

Task<> WelcomeOverlay::marcarVista() {
    co_await plugins().preferences->setBool("welcome_shown", true);
}

Gtk::Widget& WelcomeOverlay::_selectorIdioma() {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    row->set_halign(Gtk::Align::CENTER);
    auto* globe = Gtk::make_managed<Gtk::Image>();
    globe->set_from_icon_name("quelvaris-idioma-symbolic");
    globe->add_css_class("globo");
    globe->add_css_class("secundario");
    globe->set_margin_end(10);
    row->append(*globe);
    // One button per supported language, labelled with its own name or with the bare code when
    // nombresIdioma has none. A click changes the language only if it differs from the current
    // one, and each code is kept with its button so that _aplicarIdioma can mark the selection.
    for (auto code : idiomasSoportados) {
        auto name = nombresIdioma.find(code);
        auto* button = Gtk::make_managed<Gtk::Button>(
            std::string(name == nombresIdioma.end() ? code : name->second));
        button->add_css_class("idioma");
        button->set_margin_end(6);
        button->signal_clicked().connect([this, code] {
            auto& idiomas = _scope.read<TraduccionesProvider>();
            if (idiomas.idioma() != code)
                detach(idiomas.setIdioma(std::string(code)));
        });
        row->append(*button);
        _botonesIdioma.push_back({code, button});
    }
    return *row;
}

Gtk::Widget& WelcomeOverlay::_logo() {
    // An image draws its icon centred in whatever size the style sheet gives it.
    auto* logo = Gtk::make_managed<Gtk::Image>();
    logo->set_from_icon_name("quelvaris-edificio-relleno-symbolic");
    logo->add_css_class("logo");
    return *logo;
}

// Writes the new label through texto, so the caller's slot points at it.
Gtk::Widget& WelcomeOverlay::_punto(const char* icon, Gtk::Label*& texto) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 14);
    auto* tile = Gtk::make_managed<Gtk::Image>();
    tile->set_from_icon_name(icon);
    tile->add_css_class("punto-icono");
    tile->set_valign(Gtk::Align::CENTER);
    row->append(*tile);
    texto = &etiqueta("punto-texto");
    texto->add_css_class("principal");
    texto->set_xalign(0);
    texto->set_hexpand(true);
    row->append(*texto);
    return *row;
}

// The wrapper is managed and owned by the container it is appended to.
Transformado& WelcomeOverlay::_animado(Gtk::Widget& child) {
    return *Gtk::make_managed<Transformado>(child);
}

void WelcomeOverlay::_aplicarIdioma() {
    auto& idiomas = _scope.read<TraduccionesProvider>();
    const auto& t = idiomas.translations();
    auto set = [&](Gtk::Label* label, std::string_view key) {
        label->set_text(Glib::ustring(std::string(texto(t, key))));
    };
    set(_titulo, "bienvenida_titulo");
    set(_subtitulo, "bienvenida_subtitulo");
    set(_textosPunto[0], "bienvenida_punto_1");
    set(_textosPunto[1], "bienvenida_punto_2");
    set(_textosPunto[2], "bienvenida_punto_3");
    _empezarBoton->set_label(Glib::ustring(std::string(texto(t, "bienvenida_empezar"))));
    // The current language's button gets the seleccionado class and a pressed accessible state,
    // and every other button loses both. Every accessible name is recomputed, since the translated
    // language names change with the language.
    for (auto& [code, button] : _botonesIdioma) {
        const bool seleccionado = code == idiomas.idioma();
        if (seleccionado)
            button->add_css_class("seleccionado");
        else
            button->remove_css_class("seleccionado");
        setNombreAccesible(*button,
                           nombreAccesible(code, button->get_label().raw(), idiomas.escritorio()));
        gtk_accessible_update_state(
            GTK_ACCESSIBLE(button->gobj()), GTK_ACCESSIBLE_STATE_PRESSED,
            seleccionado ? GTK_ACCESSIBLE_TRISTATE_TRUE : GTK_ACCESSIBLE_TRISTATE_FALSE, -1);
    }
}

// The logo only scales, while the other parts fade and shift. Transformado::set returns early when
// nothing changed, so values that have settled cause no redraw on later frames.
void WelcomeOverlay::_mostrar(const Fotograma& f) {
    _logoAnimado->set(1, 0, f.logoScale);
    _tituloAnimado->set(f.titulo.opacity, f.titulo.shift);
    _subtituloAnimado->set(f.subtitulo.opacity, f.subtitulo.shift);
    for (int i = 0; i < 3; ++i)
        _puntosAnimados[i]->set(f.puntos[i].opacity, f.puntos[i].shift);
    _botonAnimado->set(f.boton.opacity, f.boton.shift);
}

Task<> WelcomeOverlay::_empezar() {
    // The alive token tells whether the overlay still exists after the preference write.
    auto alive = _lifetime.alive();
    co_await marcarVista();
    // Taken off the screen is enough: GTK may still hold the widget for a while.
    if (alive && get_root())
        _onCerrar();
}

} // namespace quelvaris
