/*
 * Builds the modal update dialog and the check that shows it. comprobarActualizaciones asks the
 * service for an update, adds an UpdateDialog as an overlay layer, gives that layer the focus and
 * waits on a shared Event that the dialog's destructor fires. The dialog rewrites every text and
 * state in build, which runs when the translations change and whenever the download state moves.
 * Its buttons start detached coroutines that call the service and remove the layer through _cerrar
 * on success. Closing is refused while the update is mandatory or a download runs.
 */
#include "widgets/update_dialog.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <adwaita.h>
#include <glibmm/extraclassinit.h>

#include "core/gobject.h"
#include "core/signal.h"
#include "providers/traducciones_provider.h"
#include "services/navigation_keys.h"
#include "services/update_service.h"
#include "widgets/accesible.h"
#include "widgets/foco_capas.h"

namespace quelvaris {

namespace {

// Sizes in pixels: the card is at most 440 px wide and kept 24 px from the sides and 40 px from
// the top and bottom.
constexpr int maxWidth = 440;
constexpr int marginX = 24;
constexpr int marginY = 40;

// Wakes the waiting check from the main loop, not from inside the dialog's destructor.
Task<> avisarCierre(std::shared_ptr<Event> cerrado) {
    // The coroutine holds its own copy of the shared Event, so the notification still has a target
    // after the dialog is gone.
    co_await sleep_for{std::chrono::milliseconds(0)};
    cerrado->notifyAll();
}

// Appends to box a left-aligned, wrapping, horizontally expanding label with the given style class
// and returns it; the box owns it as a managed child.
Gtk::Label* label(Gtk::Box& box, const char* cssClass) {
    auto* l = Gtk::make_managed<Gtk::Label>();
    l->add_css_class(cssClass);
    l->set_xalign(0);
    l->set_wrap(true);
    l->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    // The scrolled middle measures its natural height without a width (GTK 4.8): a line length
    // near the dialog's inner width keeps that height close to the real one.
    l->set_max_width_chars(50);
    l->set_hexpand(true);
    box.append(*l);
    return l;
}

// Keeps keyboard focus inside the modal layer: moving past its last control wraps to the first.
gboolean trapFocus(GtkWidget* widget, GtkDirectionType direction) {
    // The parent class's handler runs first; only when it finds no further control in the
    // direction of travel is the focus child cleared, so the second call starts again from the
    // first or last control.
    auto* parent = GTK_WIDGET_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(widget)));
    if (parent->focus(widget, direction))
        return TRUE;
    gtk_widget_set_focus_child(widget, nullptr);
    return parent->focus(widget, direction);
}

// With the custom type name passed to Glib::ObjectBase in the constructor, this gives the dialog's
// own GType trapFocus as its focus handler.
class TrapsFocus : public Glib::ExtraClassInit {
public:
    TrapsFocus()
        : Glib::ExtraClassInit(
              [](void* klass, void*) { GTK_WIDGET_CLASS(klass)->focus = trapFocus; }) {}
};

// The modal layer: a dimming barrier over the whole window holding the dialog, at most 440 px wide
// and as tall as its content, kept off the window's edges.
class UpdateDialog : public TrapsFocus, public Gtk::Box {
public:
    UpdateDialog(UpdateInfo info, std::shared_ptr<UpdateService> service, ProviderScope& scope,
                 std::function<void()> salir, std::shared_ptr<Event> cerrado);
    ~UpdateDialog() override;

private:
    void build();
    void _cerrar();
    // Barrier clicks and Escape go through intentarCerrar; the Skip and Not now buttons are hidden
    // whenever this is false.
    bool puedeCerrar() const { return !_info.mandatory && !_descargando; }
    void intentarCerrar() {
        if (puedeCerrar())
            _cerrar();
    }
    Task<> _descargarEInstalar();
    Task<> _posponer();
    Task<> _omitir();

    const UpdateInfo _info;
    const std::shared_ptr<UpdateService> _service;
    ProviderScope& _scope;
    const std::function<void()> _salir;
    const std::shared_ptr<Event> _cerrado;

    // Download state read by build: _progreso is empty while no fraction is known, and then the
    // bar pulses; _error holds the message shown after a failed attempt.
    bool _descargando = false;
    std::optional<double> _progreso;
    std::optional<std::string> _error;

    Gtk::Box* _tarjeta = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    Gtk::Label* _titulo;
    Gtk::Label* _nuevaVersion;
    Gtk::Label* _novedades;
    Gtk::Label* _notas;
    Gtk::Label* _obligatoria;
    Gtk::Box* _descarga;
    Gtk::ProgressBar* _barra;
    Gtk::Label* _progresoTexto;
    Gtk::Box* _cajaError;
    Gtk::Label* _errorTexto;
    Gtk::Button* _omitirBoton;
    Gtk::Button* _ahoraNoBoton;
    Gtk::Button* _principal;
    // _pulso pulses the bar every 100 ms; alive tokens from _vida let coroutines check after an
    // await whether the dialog still exists.
    SourceHandle _pulso;
    Lifetime _vida;
};

UpdateDialog::UpdateDialog(UpdateInfo info, std::shared_ptr<UpdateService> service,
                           ProviderScope& scope, std::function<void()> salir,
                           std::shared_ptr<Event> cerrado)
    : Glib::ObjectBase("QuelvarisUpdateDialog"), Gtk::Box(Gtk::Orientation::VERTICAL),
      _info(std::move(info)), _service(std::move(service)), _scope(scope), _salir(std::move(salir)),
      _cerrado(std::move(cerrado)) {
    add_css_class("update-barrier");
    // The barrier itself can hold the focus, which build gives it while the install button is
    // disabled.
    set_focusable(true);
    _tarjeta->add_css_class("update-dialog");
    _tarjeta->set_valign(Gtk::Align::CENTER);
    auto* clamp = Gtk::manage(Glib::wrap(adw_clamp_new()));
    adw_clamp_set_maximum_size(ADW_CLAMP(clamp->gobj()), maxWidth);
    // With the tightening threshold equal to the maximum, the card takes the full available width
    // up to 440 px instead of narrowing gradually.
    adw_clamp_set_tightening_threshold(ADW_CLAMP(clamp->gobj()), maxWidth);
    adw_clamp_set_child(ADW_CLAMP(clamp->gobj()), _tarjeta->Gtk::Widget::gobj());
    clamp->set_margin_start(marginX);
    clamp->set_margin_end(marginX);
    clamp->set_margin_top(marginY);
    clamp->set_margin_bottom(marginY);
    clamp->set_vexpand(true);
    append(*clamp);

    auto* cabecera = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    auto* circulo = Gtk::make_managed<Gtk::Box>();
    circulo->add_css_class("icono-circulo");
    circulo->set_size_request(44, 44);
    circulo->set_valign(Gtk::Align::CENTER);
    circulo->set_hexpand(false);
    auto* icono = Gtk::make_managed<Gtk::Image>();
    icono->set_from_icon_name("document-save-symbolic");
    icono->set_pixel_size(24);
    icono->set_halign(Gtk::Align::CENTER);
    icono->set_valign(Gtk::Align::CENTER);
    icono->set_hexpand(true);
    circulo->append(*icono);
    cabecera->append(*circulo);
    auto* tituloCaja = Gtk::make_managed<Gtk::Box>();
    tituloCaja->set_hexpand(true);
    _titulo = label(*tituloCaja, "titulo");
    cabecera->append(*tituloCaja);
    _tarjeta->append(*cabecera);

    // Only the middle scrolls when the window is too low; heading and buttons stay.
    auto* desplazable = Gtk::make_managed<Gtk::ScrolledWindow>();
    desplazable->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    // Propagating the natural height lets the card be as tall as its content, and it scrolls only
    // when the window cannot fit that.
    desplazable->set_propagate_natural_height(true);
    desplazable->set_vexpand(true);
    desplazable->set_margin_top(16);
    auto* medio = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    desplazable->set_child(*medio);
    _tarjeta->append(*desplazable);

    _nuevaVersion = label(*medio, "cuerpo");
    _novedades = label(*medio, "seccion");
    _novedades->set_margin_top(16);
    _notas = label(*medio, "cuerpo");
    _notas->set_margin_top(6);
    _obligatoria = label(*medio, "obligatoria");
    _obligatoria->set_margin_top(16);

    _descarga = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    _descarga->set_margin_top(20);
    _barra = Gtk::make_managed<Gtk::ProgressBar>();
    _descarga->append(*_barra);
    _progresoTexto = label(*_descarga, "progreso-texto");
    medio->append(*_descarga);

    _cajaError = Gtk::make_managed<Gtk::Box>();
    _cajaError->add_css_class("caja-error");
    _cajaError->set_margin_top(16);
    _errorTexto = label(*_cajaError, "error");
    _errorTexto->set_hexpand(true);
    medio->append(*_cajaError);

    auto* botones = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    botones->set_halign(Gtk::Align::END);
    botones->set_margin_top(24);
    _omitirBoton = Gtk::make_managed<Gtk::Button>();
    _ahoraNoBoton = Gtk::make_managed<Gtk::Button>();
    _principal = Gtk::make_managed<Gtk::Button>();
    _omitirBoton->add_css_class("flat");
    _ahoraNoBoton->add_css_class("flat");
    _principal->add_css_class("suggested-action");
    _principal->set_margin_start(8);
    botones->append(*_omitirBoton);
    botones->append(*_ahoraNoBoton);
    botones->append(*_principal);
    _tarjeta->append(*botones);

    _omitirBoton->signal_clicked().connect([this] { detach(_omitir()); });
    _ahoraNoBoton->signal_clicked().connect([this] { detach(_posponer()); });
    // detach starts each coroutine without awaiting it, so the handler returns at once.
    _principal->signal_clicked().connect([this] { detach(_descargarEInstalar()); });

    // A click on the barrier beside the dialog closes it where allowed.
    auto barrera = Gtk::GestureClick::create();
    barrera->signal_pressed().connect([this](int, double x, double y) {
        // A press on the card or anything inside it is ignored; a press that picks no widget
        // counts as a press on the barrier.
        auto* picked = pick(x, y);
        if (picked != _tarjeta && !(picked && picked->is_ancestor(*_tarjeta)))
            intentarCerrar();
    });
    add_controller(barrera);
    // Escape reaches the layer wherever the focus is; while closing is not allowed it is swallowed.
    auto teclas = Gtk::ShortcutController::create();
    teclas->set_scope(Gtk::ShortcutScope::GLOBAL);
    teclas->add_shortcut(Gtk::Shortcut::create(
        Gtk::KeyvalTrigger::create(GDK_KEY_Escape),
        Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
            intentarCerrar();
            return true;
        })));
    add_controller(teclas);

    // Rebuilds all texts when the language changes; the first build fills the labels before the
    // layer is shown.
    _scope.watch<TraduccionesProvider>(*this, [this] { build(); });
    build();
    // The install button takes the focus whenever this layer comes to the top.
    setFocoDeCapa(*this, *_principal);
}

UpdateDialog::~UpdateDialog() {
    // Fires from the destructor, so the awaiting check completes only once the dialog has been
    // destroyed.
    detach(avisarCierre(_cerrado));
}

void UpdateDialog::build() {
    auto& idiomas = _scope.read<TraduccionesProvider>();
    const auto& t = idiomas.translations();
    _titulo->set_text(std::string(texto(t, "actualizacion_disponible")));
    _nuevaVersion->set_text(
        rellenar(texto(t, "actualizacion_nueva_version"), "{version}", _info.version));

    // Notes are looked up for the current language; without them, both the heading and the text
    // are hidden.
    auto notas = _info.notasPara(idiomas.idioma());
    _novedades->set_visible(notas.has_value());
    _notas->set_visible(notas.has_value());
    _novedades->set_text(std::string(texto(t, "actualizacion_novedades")));
    _notas->set_text(notas.value_or(""));

    _obligatoria->set_visible(_info.mandatory);
    _obligatoria->set_text(std::string(texto(t, "actualizacion_obligatoria")));

    _descarga->set_visible(_descargando);
    std::string progreso(texto(t, "actualizacion_descargando"));
    // A known fraction stops the pulsing and is shown on the bar and as a percentage, e.g. 0.4
    // gives "… 40%". With no fraction during a download the bar pulses once at once, then every
    // 100 ms from a timer that is started only if none is running.
    if (_progreso) {
        _pulso.remove();
        _barra->set_fraction(*_progreso);
        // Halves round away from zero: 0.125 shows 13%.
        progreso += " " + std::to_string(std::lround(*_progreso * 100)) + "%";
    } else if (_descargando && !_pulso.active()) {
        _barra->pulse();
        _pulso = SourceHandle::timeout(std::chrono::milliseconds(100), [this] {
            _barra->pulse();
            return true;
        });
    }
    // Covers the failure path, where the download ends while the timer may still run.
    if (!_descargando)
        _pulso.remove();
    _progresoTexto->set_text(progreso);

    _cajaError->set_visible(_error.has_value());
    _errorTexto->set_text(_error.value_or(""));

    // The main button reads Retry after an error and Install otherwise, and its accessible name
    // follows the visible label.
    _omitirBoton->set_visible(puedeCerrar());
    _ahoraNoBoton->set_visible(puedeCerrar());
    auto rotular = [&](Gtk::Button& boton, std::string_view clave) {
        std::string rotulo(texto(t, clave));
        boton.set_label(rotulo);
        setNombreAccesible(boton, rotulo);
    };
    rotular(*_omitirBoton, "actualizacion_omitir");
    rotular(*_ahoraNoBoton, "actualizacion_ahora_no");
    rotular(*_principal, _error ? "actualizacion_reintentar" : "actualizacion_instalar");
    // Disabled during a download so that a second click cannot start another one.
    _principal->set_sensitive(!_descargando);
    // A disabled button loses the focus; the layer keeps it so that keys stay here.
    if (_descargando)
        grab_focus();
    else if (!get_focus_child())
        _principal->grab_focus();
}

// If the dialog is not a direct child of an overlay, nothing happens; after the removal only capas
// is used, to pass the focus to the layer now on top.
void UpdateDialog::_cerrar() {
    // The parent drops the last reference: nothing of this object may be used afterwards.
    if (auto* capas = dynamic_cast<Gtk::Overlay*>(get_parent())) {
        capas->remove_overlay(*this);
        enfocarCapaSuperior(*capas);
    }
}

Task<> UpdateDialog::_descargarEInstalar() {
    // The service and salir are copied into the coroutine because it may outlive the dialog; every
    // later use of this is guarded by alive.
    auto alive = _vida.alive();
    auto service = _service;
    auto salir = _salir;
    _descargando = true;
    _progreso.reset();
    _error.reset();
    build();
    try {
        // Progress that arrives after the dialog is destroyed is dropped.
        auto alAvanzar = [this, alive](std::optional<double> p) {
            if (!alive)
                return;
            _progreso = p;
            build();
        };
        auto file = co_await service->descargar(_info, alAvanzar);
        bool started = co_await service->instalar(file);
        if (!alive)
            co_return;
        // The layer closes either way. When the installer did not start, the application keeps
        // running; otherwise salir runs a second later, using only the coroutine's own copies.
        _cerrar();
        if (started) {
            co_await sleep_for{std::chrono::seconds(1)};
            salir();
        }
    } catch (const std::exception& e) {
        if (!alive)
            co_return;
        // An UpdateException brings its own message; any other exception shows the translated
        // generic text, or "Error" when that key is missing.
        if (auto* update = dynamic_cast<const UpdateException*>(&e)) {
            _error = update->message();
        } else {
            const auto& t = _scope.read<TraduccionesProvider>().translations();
            auto it = t.find("actualizacion_error");
            _error = std::string(it == t.end() ? "Error" : it->second);
        }
        // Ending the download makes the button read Retry and, for an optional update, allows
        // closing again.
        _descargando = false;
        build();
    }
}

// A failure to store leaves the dialog open: the user may choose again.
Task<> UpdateDialog::_posponer() {
    // Holding the service in the coroutine keeps it usable across the await even if the dialog is
    // destroyed meanwhile.
    auto alive = _vida.alive();
    auto service = _service;
    try {
        co_await service->posponer();
    } catch (const std::exception&) {
        co_return;
    }
    if (alive)
        _cerrar();
}

// Records that this version is to be skipped; as with postponing, a failure leaves the dialog
// open, and a success closes it only if it still exists.
Task<> UpdateDialog::_omitir() {
    auto alive = _vida.alive();
    auto service = _service;
    try {
        co_await service->omitir(_info);
    } catch (const std::exception&) {
        co_return;
    }
    if (alive)
        _cerrar();
}

} // namespace

// Quits the default GApplication when there is one; otherwise the process exits at once with
// status 0.
void salirDeLaAplicacion() {
    if (auto* app = g_application_get_default())
        g_application_quit(app);
    else
        std::exit(0);
}

Task<> comprobarActualizaciones(Gtk::Overlay& capas, ProviderScope& scope,
                                std::function<void()> salir) {
    // pantalla is attached to the overlay before the check so that the overlay can be fetched back
    // through it afterwards.
    GlobalKey pantalla;
    pantalla.attach(capas.gobj());
    auto service = std::make_shared<UpdateService>();
    auto info = co_await service->check();
    auto shown = adopt(static_cast<GtkWidget*>(pantalla.currentWidget()));
    // No dialog when there is no update, when pantalla yields no widget, or when that widget is no
    // longer in a window.
    if (!info || !shown || !gtk_widget_get_root(shown.get()))
        co_return;
    // The dialog keeps cerrado and fires it when destroyed; awaiting it makes this task end only
    // after the dialog is gone.
    auto cerrado = std::make_shared<Event>();
    auto* dialog = Gtk::make_managed<UpdateDialog>(std::move(*info), service, scope,
                                                   std::move(salir), cerrado);
    capas.add_overlay(*dialog);
    enfocarCapaSuperior(capas);
    co_await cerrado->wait();
}

} // namespace quelvaris
