#include "screens/ventana_emergente.h"

#include "core/gobject.h"
#include "providers/traducciones_provider.h"
#include "screens/macos_webview.h"
#include "widgets/accesible.h"
#include "widgets/foco_capas.h"

namespace quelvaris {

namespace {

// Light colours by default; the root marks the dark theme with the "dark" class.
constexpr const char* estilo = R"(
.ventana-scrim { background-color: rgba(0, 0, 0, 0.45); }
.ventana { border-radius: 12px; }
.ventana-barra { background-color: #F5F5F5; min-height: 44px; padding-left: 14px; padding-right: 4px; }
.ventana-barra label, .ventana-barra image { color: rgba(0, 0, 0, 0.867); }
.ventana-barra .ventana-globo { opacity: 0.6; }
.ventana-titulo { font-size: 13px; font-weight: 500; }
.ventana-barra button { min-width: 36px; min-height: 36px; padding: 0; }
.ventana-cuerpo { background-color: #FFFFFF; }
.dark .ventana-barra { background-color: #1E293B; }
.dark .ventana-barra label, .dark .ventana-barra image { color: #FFFFFF; }
.dark .ventana-cuerpo { background-color: #0F172A; }
)";

void instalarEstilo(Gtk::Widget& widget) {
    static Glib::RefPtr<Gtk::CssProvider> proveedor;
    if (proveedor)
        return;
    proveedor = Gtk::CssProvider::create();
    proveedor->load_from_data(estilo);
    Gtk::StyleContext::add_provider_for_display(widget.get_display(), proveedor,
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

} // namespace

std::string VentanaEmergente::titulo(const std::string& url) {
    CPtr<GUri, g_uri_unref> uri(g_uri_parse(url.c_str(), G_URI_FLAGS_PARSE_RELAXED, nullptr));
    if (!uri)
        return url;
    const char* host = g_uri_get_host(uri.get());
    return host ? host : "";
}

VentanaEmergente::VentanaEmergente(ProviderScope& scope, std::string url,
                                   std::function<void()> onCerrar)
    : Gtk::Box(Gtk::Orientation::VERTICAL), _url(std::move(url)), _onCerrar(std::move(onCerrar)) {
    instalarEstilo(*this);
    // The scrim is a plain targetable widget: it takes every click, so the portal below is unusable
    // while the window is open, and a click on it does nothing.
    add_css_class("ventana-scrim");
    set_expand(true);

    auto* ventana = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    ventana->add_css_class("ventana");
    ventana->set_overflow(Gtk::Overflow::HIDDEN);
    ventana->set_margin(24);
    ventana->set_expand(true);
    append(*ventana);

    auto* barra = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    barra->add_css_class("ventana-barra");
    barra->set_size_request(-1, 44);
    ventana->append(*barra);

    auto* globo = Gtk::make_managed<Gtk::Image>();
    globo->set_from_icon_name("web-browser-symbolic");
    globo->set_pixel_size(16);
    globo->add_css_class("ventana-globo");
    globo->set_margin_end(10);
    barra->append(*globo);

    auto* etiqueta = Gtk::make_managed<Gtk::Label>(titulo(_url));
    etiqueta->add_css_class("ventana-titulo");
    etiqueta->set_ellipsize(Pango::EllipsizeMode::END);
    etiqueta->set_single_line_mode(true);
    etiqueta->set_xalign(0);
    etiqueta->set_hexpand(true);
    barra->append(*etiqueta);

    auto* cerrar = Gtk::make_managed<Gtk::Button>();
    auto* icono = Gtk::make_managed<Gtk::Image>();
    icono->set_from_icon_name("window-close-symbolic");
    icono->set_pixel_size(19);
    cerrar->set_child(*icono);
    cerrar->add_css_class("flat");
    cerrar->set_valign(Gtk::Align::CENTER);
    // The same text in every language; the name read out follows the language.
    cerrar->set_tooltip_text("Cerrar");
    auto nombrar = [&scope, cerrar] {
        setNombreAccesible(
            *cerrar,
            std::string(texto(scope.read<TraduccionesProvider>().translations(), "cerrar")));
    };
    scope.watch<TraduccionesProvider>(*this, nombrar);
    nombrar();
    cerrar->signal_clicked().connect(sigc::track_obj(
        [this] {
            // Closing takes this window down: the action must not live in it while it runs.
            auto onCerrar = _onCerrar;
            onCerrar();
        },
        *this));
    barra->append(*cerrar);

    auto* fondo = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    fondo->add_css_class("ventana-cuerpo");
    fondo->set_expand(true);
    ventana->append(*fondo);

    // No window action and no reload signal: nothing in here is intercepted or reloaded.
    _cuerpo = Gtk::make_managed<MacOSWebview>(scope, _url);
    _cuerpo->set_expand(true);
    fondo->append(*_cuerpo);
    // Keys go to the page as soon as the window shows.
    setFocoDeCapa(*this, *Glib::wrap(GTK_WIDGET(_cuerpo->controller())));
}

} // namespace quelvaris
