#include "screens/macos_webview.h"

#include <adwaita.h>

#include <algorithm>
#include <array>

#include "core/hosts.h"
#include "providers/traducciones_provider.h"
#include "readers/admision.h"
#include "readers/pagina_error.h"
#include "screens/buscador.h"
#include "screens/descargas.h"
#include "screens/historial.h"
#include "screens/impresion.h"
#include "screens/medios.h"
#include "screens/salida_tab.h"
#include "screens/menu_contextual.h"
#include "screens/notificaciones.h"
#include "screens/scripts.h"
#include "screens/ventanas_nuevas.h"
#include "screens/web_session.h"
#include "widgets/foco_capas.h"

namespace quelvaris {

namespace {

constexpr const char* userAgent = "QuelvarisDesktop/1.0 (macOS)";
constexpr std::array<double, 13> nivelesZoom = {0.3,  0.5, 0.67, 0.8, 0.9, 1.0, 1.1,
                                                1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

using UserScriptPtr = CPtr<WebKitUserScript, webkit_user_script_unref>;

// The app's own script world: the page's scripts cannot reach it, so what the bridge reads there
// about its frame is true.
constexpr const char* mundoPuente = "quelvaris";

void anadirScript(WebKitUserContentManager* contenido, std::string_view fuente,
                  WebKitUserContentInjectedFrames marcos, WebKitUserScriptInjectionTime momento,
                  const char* mundo = nullptr) {
    // Every origin (no allow or block list); in the page's own script world unless one is named.
    const std::string texto(fuente);
    UserScriptPtr script(
        mundo ? webkit_user_script_new_for_world(texto.c_str(), marcos, momento, mundo, nullptr,
                                                 nullptr)
              : webkit_user_script_new(texto.c_str(), marcos, momento, nullptr, nullptr));
    webkit_user_content_manager_add_script(contenido, script.get());
}

Ref<WebKitUserContentManager> contenidoDePagina(bool intercepta) {
    auto contenido = adopt(webkit_user_content_manager_new());
    anadirScript(contenido.get(), scripts::bridge_aislado, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, mundoPuente);
    anadirScript(contenido.get(), scripts::bridge, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
    anadirScript(contenido.get(), scripts::script_impresion_in_app,
                 WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);
    if (intercepta)
        anadirScript(contenido.get(), scripts::script_in_app, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);
    // Registered in the app's world only: the page's world has no handler to post to.
    webkit_user_content_manager_register_script_message_handler_with_reply(
        contenido.get(), "quelvaris", mundoPuente);
    return contenido;
}

Ref<WebKitSettings> ajustes() {
    auto settings = adopt(webkit_settings_new());
    webkit_settings_set_user_agent(settings.get(), userAgent);
    webkit_settings_set_media_playback_requires_user_gesture(settings.get(), FALSE);
    webkit_settings_set_media_playback_allows_inline(settings.get(), TRUE);
    // Camera and microphone for the portal's meetings; each page still has to be granted them.
    webkit_settings_set_enable_media_stream(settings.get(), TRUE);
    webkit_settings_set_enable_webrtc(settings.get(), TRUE);
    return settings;
}

Ref<JSCValue> propiedad(JSCValue* objeto, const char* nombre) {
    return adopt(jsc_value_object_get_property(objeto, nombre));
}

// Only a network that cannot be reached shows the offline page; a certificate the engine refuses,
// an address it cannot show and the like are other failures.
bool esFalloDeRed(const GError* error) {
    if (error->domain == G_RESOLVER_ERROR)
        return true;
    if (error->domain == G_IO_ERROR)
        return !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED);
    return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED) ||
           g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT);
}

} // namespace

MacOSWebview::MacOSWebview(ProviderScope& scope, const std::string& url, OnVentana onVentana,
                           Recarga* recarga)
    : _scope(scope), _onVentana(std::move(onVentana)),
      _contenido(contenidoDePagina(bool(_onVentana))) {
    auto settings = ajustes();
    _controller = sink(WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", sesionWeb(), "user-content-manager",
                     _contenido.get(), "settings", settings.get(), nullptr)));
    auto* vista = Glib::wrap(GTK_WIDGET(_controller.get()));
    vista->set_expand(true);
    set_child(*vista);
    instalarSalidaConTab(*this, _controller.get());
    setFocoDeCapa(*this, *vista);

    _progreso.set_size_request(32, 32);
    _progreso.set_halign(Gtk::Align::CENTER);
    _progreso.set_valign(Gtk::Align::CENTER);
    _progreso.set_can_target(false);
    add_overlay(_progreso);
    _setCargando(true);

    _mensajes =
        connectSignal<gboolean(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*)>(
            _contenido.get(), "script-message-with-reply-received::quelvaris",
            [this](WebKitUserContentManager*, JSCValue* mensaje,
                   WebKitScriptMessageReply* respuesta) {
                return gboolean(_mensaje(mensaje, respuesta));
            });
    _cargaCambiada = connectSignal<void(WebKitWebView*, WebKitLoadEvent)>(
        _controller.get(), "load-changed", [this](WebKitWebView*, WebKitLoadEvent evento) {
            if (evento == WEBKIT_LOAD_STARTED)
                _setCargando(true);
            else if (evento == WEBKIT_LOAD_FINISHED)
                _setCargando(false);
        });
    _cargaFallo = connectSignal<gboolean(WebKitWebView*, WebKitLoadEvent, const char*, GError*)>(
        _controller.get(), "load-failed",
        [this](WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error) {
            return gboolean(_cargaFallida(uri, error));
        });
    _politica =
        connectSignal<gboolean(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType)>(
            _controller.get(), "decide-policy",
            [](WebKitWebView* v, WebKitPolicyDecision* decision, WebKitPolicyDecisionType tipo) {
                // Media the engine thinks it cannot show still plays; anything else it cannot
                // show is saved.
                return gboolean(reproducirMedio(v, decision, tipo) ||
                                Descargas::decidirRespuesta(decision, tipo));
            });

    _permisos.emplace(_controller.get(), _scope);
    _notificaciones = mostrarNotificaciones(_controller.get());
    _menu = limpiarMenuContextual(_controller.get());
    _buscador = Gtk::make_managed<Buscador>(*this, _controller.get(), _scope);
    instalarHistorial(*this, _controller.get());

    _ventanasNuevas = seguirVentanasNuevas(_controller.get(), _onVentana);
    _recuperacion.emplace(_controller.get(), [this] {
        _mostrarError(webkit_web_view_get_uri(_controller.get()), false);
    });

    if (recarga)
        _escuchaRecarga = recarga->addListener([this] { _recargar(); });
    webkit_web_view_load_uri(_controller.get(), url.c_str());
}

MacOSWebview::~MacOSWebview() {
    _escuchaRecarga.disconnect();
}

void MacOSWebview::_recargar() {
    webkit_web_view_reload(_controller.get());
}

void MacOSWebview::_setCargando(bool cargando) {
    _cargando = cargando;
    _progreso.set_visible(cargando);
    _progreso.set_spinning(cargando);
}

bool MacOSWebview::_mensaje(JSCValue* mensaje, WebKitScriptMessageReply* respuesta) {
    auto nada = [&] {
        auto undefined = adopt(jsc_value_new_undefined(jsc_value_get_context(mensaje)));
        webkit_script_message_reply_return_value(respuesta, undefined.get());
        return true;
    };
    if (!jsc_value_is_object(mensaje))
        return nada();
    // Only the portal's and the editor's own frames are served; any other frame (another site's,
    // a sandboxed one) is refused and nothing opens or prints.
    auto origen = propiedad(mensaje, "origen");
    GCharPtr textoOrigen(jsc_value_is_string(origen.get()) ? jsc_value_to_string(origen.get())
                                                           : nullptr);
    if (!textoOrigen || !origenAdmitido(textoOrigen.get(), hosts())) {
        webkit_script_message_reply_return_error_message(respuesta,
                                                         "this frame may not use the bridge");
        return true;
    }
    auto nombre = propiedad(mensaje, "handler");
    auto args = propiedad(mensaje, "args");
    if (!jsc_value_is_string(nombre.get()) || !jsc_value_is_array(args.get()))
        return nada();
    GCharPtr handler(jsc_value_to_string(nombre.get()));
    std::string_view name = handler.get();

    // The text is the engine's one copy of the argument (null for null); a print message of tens of
    // megabytes is read from it without another.
    std::function<void(GCharPtr)> destino;
    if (name == "quelvarisImprimir") {
        destino = [this](GCharPtr texto) {
            auto* capas = gtk_widget_get_ancestor(GTK_WIDGET(gobj()), ADW_TYPE_TOAST_OVERLAY);
            detach(
                imprimir(std::move(texto), PrintTarget{_controller.get(), ADW_TOAST_OVERLAY(capas),
                                                       _scope, _lifetime.alive()}));
        };
    } else if (name == "quelvarisVentana" && _onVentana) {
        destino = [this](GCharPtr texto) { _onVentana(texto ? texto.get() : ""); };
    } else {
        return nada();
    }

    if (jsc_value_to_int32(propiedad(args.get(), "length").get()) == 0)
        return nada();
    auto primero = adopt(jsc_value_object_get_property_at_index(args.get(), 0));
    GCharPtr texto;
    if (jsc_value_is_string(primero.get())) {
        texto.reset(jsc_value_to_string(primero.get()));
    } else if (!jsc_value_is_null(primero.get())) {
        webkit_script_message_reply_return_error_message(respuesta,
                                                         "the argument must be a string or null");
        return true;
    }
    // The page's call completes at once; the app does not wait for the print or the window.
    nada();
    destino(std::move(texto));
    return true;
}

bool MacOSWebview::_cargaFallida(const char* uri, GError* error) {
    _setCargando(false);
    // A stopped load, one that became a download and audio or video that the engine plays itself
    // are no failures to show.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
        g_error_matches(error, WEBKIT_MEDIA_ERROR, WEBKIT_MEDIA_ERROR_WILL_HANDLE_LOAD))
        return false;
    _mostrarError(uri, esFalloDeRed(error));
    return true;
}

void MacOSWebview::_mostrarError(const char* uri, bool sinConexion) {
    _setCargando(false);
    // A process that ended before any page had an address leaves nothing to retry but a blank page.
    const std::string direccion = uri ? uri : "about:blank";
    const auto& t = _scope.read<TraduccionesProvider>().translations();
    auto pagina = sinConexion ? paginaError(t, direccion)
                              : paginaError(t, direccion, "error_algo_salio_mal",
                                            "error_algo_salio_mal_desc");
    webkit_web_view_load_alternate_html(_controller.get(), pagina.c_str(), direccion.c_str(),
                                        nullptr);
}

void MacOSWebview::zoom(Zoom paso) {
    double actual = webkit_web_view_get_zoom_level(_controller.get());
    double nuevo = 1.0;
    if (paso == Zoom::acercar) {
        auto it = std::ranges::upper_bound(nivelesZoom, actual + 1e-6);
        nuevo = it == nivelesZoom.end() ? nivelesZoom.back() : *it;
    } else if (paso == Zoom::alejar) {
        auto it = std::ranges::lower_bound(nivelesZoom, actual - 1e-6);
        nuevo = it == nivelesZoom.begin() ? nivelesZoom.front() : *(it - 1);
    }
    webkit_web_view_set_zoom_level(_controller.get(), nuevo);
}

} // namespace quelvaris
