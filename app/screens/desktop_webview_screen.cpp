#include "screens/desktop_webview_screen.h"

#include "core/hosts.h"
#include "providers/traducciones_provider.h"
#include "readers/admision.h"
#include "screens/ortografia.h"
#include "screens/pre_autenticacion.h"
#include "screens/ventana_emergente.h"
#include "widgets/foco_capas.h"
#include "widgets/update_dialog.h"
#include "widgets/welcome_overlay.h"

namespace quelvaris {

namespace {

// Ctrl+plus, Ctrl+minus and Ctrl+0 zoom the portal view wherever the focus is in the window.
Glib::RefPtr<Gtk::ShortcutController> atajosZoom(std::function<void(MacOSWebview::Zoom)> zoom) {
    auto atajos = Gtk::ShortcutController::create();
    atajos->set_scope(Gtk::ShortcutScope::GLOBAL);
    const std::pair<const char*, MacOSWebview::Zoom> teclas[] = {
        {"<Control>plus", MacOSWebview::Zoom::acercar},
        {"<Control>equal", MacOSWebview::Zoom::acercar},
        {"<Control>KP_Add", MacOSWebview::Zoom::acercar},
        {"<Control>minus", MacOSWebview::Zoom::alejar},
        {"<Control>KP_Subtract", MacOSWebview::Zoom::alejar},
        {"<Control>0", MacOSWebview::Zoom::restablecer},
        {"<Control>KP_0", MacOSWebview::Zoom::restablecer},
    };
    for (auto [tecla, paso] : teclas) {
        auto accion =
            Gtk::CallbackAction::create([zoom, paso](Gtk::Widget&, const Glib::VariantBase&) {
                zoom(paso);
                return true;
            });
        atajos->add_shortcut(
            Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string(tecla), accion));
    }
    return atajos;
}

} // namespace

std::string DesktopWebviewScreen::_homeUrl(const std::string& idioma) {
    return hosts().portalOrigin() + "/" + idioma + "/login";
}

DesktopWebviewScreen::DesktopWebviewScreen(ProviderScope& scope)
    : _scope(scope), _avisos(sink(ADW_TOAST_OVERLAY(adw_toast_overlay_new()))),
      _descargas(scope, _avisos.get()) {
    add_css_class("pagina");
    _capas.set_expand(true);
    adw_toast_overlay_set_child(_avisos.get(), GTK_WIDGET(_capas.gobj()));
    set_child(*Glib::wrap(GTK_WIDGET(_avisos.get())));
    // When the update dialog over all of it goes, the focus goes to the topmost of the layers.
    setFocoDeCapa(*Glib::wrap(GTK_WIDGET(_avisos.get())), _capas);

    // The view that holds the focus: the secondary window's while it is open, none under the
    // update dialog or the welcome.
    _atajos = atajosZoom(sigc::track_obj(
        [this](MacOSWebview::Zoom paso) {
            auto* raiz = get_root();
            for (auto* w = raiz ? raiz->get_focus() : nullptr; w; w = w->get_parent())
                if (auto* vista = dynamic_cast<MacOSWebview*>(w))
                    return vista->zoom(paso);
        },
        *this));
    add_controller(_atajos);

    _scope.watch<TraduccionesProvider>(*this, [this] { build(); });
    build();
    detach(_arranque());
}

DesktopWebviewScreen::~DesktopWebviewScreen() {
    // The portal view goes first and stops listening to the reload signal, which goes after it.
    if (_portal)
        _capas.unset_child();
}

void DesktopWebviewScreen::build() {
    // The focus moves only when a layer comes or goes, not on every rebuild.
    bool cambio = false;
    const std::string home = _homeUrl(_scope.read<TraduccionesProvider>().idioma());
    aplicarOrtografia(_scope.read<TraduccionesProvider>().idioma());

    // An existing portal view keeps its page: the home address is read only when one is made.
    const bool conPortal = _bienvenidaPendiente == false;
    if (conPortal && !_portal) {
        _portal = Gtk::make_managed<MacOSWebview>(
            _scope, home, [this](std::string url) { detach(_abrirVentana(std::move(url))); },
            &_recarga);
        _capas.set_child(*_portal);
        cambio = true;
    } else if (!conPortal && _portal) {
        _capas.unset_child();
        _portal = nullptr;
        cambio = true;
    }

    if (_ventana && _ventana->url() != _urlVentana) {
        _capas.remove_overlay(*_ventana);
        _ventana = nullptr;
        cambio = true;
    }
    if (_urlVentana && !_ventana) {
        _ventana =
            Gtk::make_managed<VentanaEmergente>(_scope, *_urlVentana, [this] { _cerrarVentana(); });
        _capas.add_overlay(*_ventana);
        cambio = true;
    }

    const bool conBienvenida = _bienvenidaPendiente == true;
    if (conBienvenida && !_bienvenida) {
        _bienvenida =
            Gtk::make_managed<WelcomeOverlay>(_scope, [this] { detach(_cerrarBienvenida()); });
        _bienvenida->set_expand(true);
        _capas.add_overlay(*_bienvenida);
        cambio = true;
    } else if (!conBienvenida && _bienvenida) {
        _capas.remove_overlay(*_bienvenida);
        _bienvenida = nullptr;
        cambio = true;
    }
    if (cambio)
        enfocarCapaSuperior(_capas);
}

Task<> DesktopWebviewScreen::_arranque() {
    auto alive = _lifetime.alive();
    bool pendiente = false;
    bool leido = true;
    try {
        // Named: g++ 12 destroys the temporaries of a co_await expression twice on a throw.
        auto leyendo = WelcomeOverlay::pendiente();
        pendiente = co_await leyendo;
    } catch (const std::exception& e) {
        // Without an answer this launch goes on to the portal, and the user hears of it once.
        g_warning("Welcome state not read: %s", e.what());
        leido = false;
    }
    if (!alive)
        co_return;
    _bienvenidaPendiente = pendiente;
    build();
    if (!leido) {
        const auto& t = _scope.read<TraduccionesProvider>().translations();
        adw_toast_overlay_add_toast(
            _avisos.get(), adw_toast_new(std::string(texto(t, "error_algo_salio_mal")).c_str()));
    }
    if (!pendiente)
        co_await comprobarActualizaciones(*this, _scope);
}

Task<> DesktopWebviewScreen::_cerrarBienvenida() {
    _bienvenidaPendiente = false;
    build();
    co_await comprobarActualizaciones(*this, _scope);
}

Task<> DesktopWebviewScreen::_abrirVentana(std::string url) {
    // Only web pages and the portal's own blob documents open: a data:, file: or javascript:
    // address is ignored like an empty request.
    if (!ventanaAdmitida(url, hosts()))
        co_return;
    auto alive = _lifetime.alive();
    std::string mostrar = co_await _preAutenticarEditor(std::move(url));
    if (!alive)
        co_return;
    _urlVentana = std::move(mostrar);
    build();
}

void DesktopWebviewScreen::_cerrarVentana() {
    _urlVentana.reset();
    build();
    _recarga.incrementar();
}

} // namespace quelvaris
