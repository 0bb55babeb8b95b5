#include "screens/notificaciones.h"

#include <map>
#include <optional>

#include <gtk/gtk.h>

#include "core/gobject.h"
#include "core/hosts.h"
#include "core/permisos_web.h"
#include "core/platform.h"
#include "core/task.h"
#include "quelvaris/config.h"

namespace quelvaris {

namespace {

constexpr const char* nombreAccion = "notificacion-web";

// A notification on the desktop and the view it came from, which may go before it.
struct Mostrada {
    explicit Mostrada(WebKitWebView* vista, WebKitNotification* n) : notificacion(retain(n)) {
        g_weak_ref_init(&this->vista, vista);
    }
    Mostrada(const Mostrada&) = delete;
    Mostrada& operator=(const Mostrada&) = delete;
    ~Mostrada() { g_weak_ref_clear(&vista); }

    GWeakRef vista;
    Ref<WebKitNotification> notificacion;
    SignalConnection cerrada;
};

std::map<std::string, std::unique_ptr<Mostrada>>& mostradas() {
    static std::map<std::string, std::unique_ptr<Mostrada>> m;
    return m;
}

// Dropped from the main loop: the "closed" handler that asks for it belongs to what it drops.
Task<> olvidarLuego(std::string id) {
    co_await sleep_for(std::chrono::milliseconds(0));
    mostradas().erase(id);
}

std::function<void(const NotificacionEscritorio&)>& envio() {
    static std::function<void(const NotificacionEscritorio&)> f;
    return f;
}

void enviarAlEscritorio(GApplication* app, const NotificacionEscritorio& n) {
    if (envio())
        return envio()(n);
    auto notificacion = adopt(g_notification_new(n.titulo.c_str()));
    if (!n.cuerpo.empty())
        g_notification_set_body(notificacion.get(), n.cuerpo.c_str());
    auto icono = adopt(g_themed_icon_new(config::appId));
    g_notification_set_icon(notificacion.get(), icono.get());
    g_notification_set_default_action_and_target(notificacion.get(), n.accion.c_str(), "s",
                                                 n.id.c_str());
    g_application_send_notification(app, n.id.c_str(), notificacion.get());
}

void activada(GSimpleAction*, GVariant* objetivo, gpointer) {
    auto it = mostradas().find(g_variant_get_string(objetivo, nullptr));
    if (it == mostradas().end())
        return;
    auto vista = adopt(static_cast<WebKitWebView*>(g_weak_ref_get(&it->second->vista)));
    if (!vista)
        return;
    if (auto* ventana = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(vista.get()))))
        gtk_window_present(ventana);
    webkit_notification_clicked(it->second->notificacion.get());
}

void asegurarAccion(GApplication* app) {
    if (g_action_map_lookup_action(G_ACTION_MAP(app), nombreAccion))
        return;
    auto accion = adopt(g_simple_action_new(nombreAccion, G_VARIANT_TYPE_STRING));
    g_signal_connect(accion.get(), "activate", G_CALLBACK(activada), nullptr);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(accion.get()));
}

bool mostrar(WebKitWebView* vista, WebKitNotification* n) {
    GApplication* app = g_application_get_default();
    // Only our own hosts can have been granted; anything else is swallowed, not shown by the
    // engine.
    if (!app || !hostPropio(webkit_web_view_get_uri(vista) ? webkit_web_view_get_uri(vista) : ""))
        return true;
    asegurarAccion(app);
    std::string id = "web-" + std::to_string(webkit_notification_get_id(n));
    auto mostrada = std::make_unique<Mostrada>(vista, n);
    mostrada->cerrada =
        connectSignal<void(WebKitNotification*)>(n, "closed", [app, id](WebKitNotification*) {
            if (!envio())
                g_application_withdraw_notification(app, id.c_str());
            detach(olvidarLuego(id));
        });
    mostradas()[id] = std::move(mostrada);
    const char* cuerpo = webkit_notification_get_body(n);
    enviarAlEscritorio(app, {id, webkit_notification_get_title(n), cuerpo ? cuerpo : "",
                             std::string("app.") + nombreAccion});
    return true;
}

// The stored answer, if the store can give it at once. The start-up has read the preferences
// before the first view is made, so they are in memory by the time a web process starts; a store
// still reading its file gives none, and the page then gets the stored answer when it asks.
std::optional<bool> recordado(const std::string& host) {
    auto leyendo = plugins().preferences->getBool(clavePermiso(host, Permiso::notificaciones));
    if (!leyendo.done())
        return std::nullopt;
    try {
        return leyendo.result();
    } catch (const std::exception& e) {
        g_warning("Notification permission not read: %s", e.what());
        return std::nullopt;
    }
}

// The engine asks while it starts a web process, and takes only an answer given before returning.
void inicializar(WebKitWebContext* contexto) {
    GList* si = nullptr;
    GList* no = nullptr;
    for (const auto& propio : {hosts().portal, hosts().editor}) {
        auto host = hostPropio("https://" + propio);
        auto concedido = host ? recordado(*host) : std::nullopt;
        if (!concedido)
            continue;
        auto* origen = webkit_security_origin_new_for_uri(("https://" + *host).c_str());
        (*concedido ? si : no) = g_list_prepend(*concedido ? si : no, origen);
    }
    webkit_web_context_initialize_notification_permissions(contexto, si, no);
    g_list_free_full(si, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
    g_list_free_full(no, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

} // namespace

SignalConnection mostrarNotificaciones(WebKitWebView* vista) {
    static SignalConnection inicio;
    if (!inicio.connected())
        inicio = connectSignal<void(WebKitWebContext*)>(
            webkit_web_view_get_context(vista), "initialize-notification-permissions",
            [](WebKitWebContext* c) { inicializar(c); });
    return connectSignal<gboolean(WebKitWebView*, WebKitNotification*)>(
        vista, "show-notification",
        [](WebKitWebView* v, WebKitNotification* n) { return gboolean(mostrar(v, n)); });
}

void setEnvioNotificaciones(std::function<void(const NotificacionEscritorio&)> f) {
    envio() = std::move(f);
}

} // namespace quelvaris
