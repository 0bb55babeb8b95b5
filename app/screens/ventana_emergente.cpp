#include "screens/ventana_emergente.h"

#include <algorithm>
#include <string_view>

#include "core/gobject.h"
#include "providers/traducciones_provider.h"
#include "screens/macos_webview.h"
#include "widgets/accesible.h"
#include "widgets/foco_capas.h"

namespace quelvaris {

std::string VentanaEmergente::titulo(const std::string& url) {
    // Only the host matters here, so nothing else is decoded: an escape that GLib would refuse to
    // decode elsewhere in the address does not hide it.
    const auto flags = GUriFlags(G_URI_FLAGS_PARSE_RELAXED | G_URI_FLAGS_ENCODED);
    CPtr<GUri, g_uri_unref> uri(g_uri_parse(url.c_str(), flags, nullptr));
    const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
    if (host && *host)
        return host;

    // The query and the fragment may hold a token: no title shows them.
    const std::string_view texto = std::string_view(url).substr(0, url.find_first_of("?#"));
    const char* esquema = g_uri_peek_scheme(url.c_str());
    const std::string_view s = esquema ? esquema : "";
    if (s == "http" || s == "https") {
        // The engine reads web addresses more leniently than GLib ("https:host", backslashes, an
        // empty port): the host is then what follows the scheme and its slashes.
        std::string_view resto = texto.substr(texto.find(':') + 1);
        resto.remove_prefix(std::min(resto.find_first_not_of("/\\"), resto.size()));
        resto = resto.substr(0, resto.find_first_of("/\\"));
        if (auto arroba = resto.rfind('@'); arroba != std::string_view::npos)
            resto.remove_prefix(arroba + 1);
        if (auto puerto = resto.rfind(':');
            puerto != std::string_view::npos && resto.find(']', puerto) == std::string_view::npos)
            resto = resto.substr(0, puerto);
        if (!resto.empty())
            return std::string(resto);
    }
    return uri ? "" : std::string(texto);
}

VentanaEmergente::VentanaEmergente(ProviderScope& scope, std::string url,
                                   std::function<void()> onCerrar)
    : Gtk::Box(Gtk::Orientation::VERTICAL), _url(std::move(url)), _onCerrar(std::move(onCerrar)) {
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
