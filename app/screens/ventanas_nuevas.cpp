/*
 * Follows a page's request for a new window by answering the view's "create" signal. Requests on
 * the view's own host, or every request when no window action is given, load in the asking view,
 * and those on another host go to onVentana. The handler always returns null, so the engine never
 * makes a view of its own.
 */
#include "screens/ventanas_nuevas.h"

#include <string_view>

#include "core/gobject.h"

namespace quelvaris {

namespace {

// An address that does not parse or has no host gives an empty string, so two such addresses count
// as the same host.
std::string hostDe(const char* url) {
    CPtr<GUri, g_uri_unref> uri(url ? g_uri_parse(url, G_URI_FLAGS_NONE, nullptr) : nullptr);
    const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
    return host ? host : "";
}

} // namespace

SignalConnection seguirVentanasNuevas(WebKitWebView* vista,
                                      std::function<void(std::string)> onVentana) {
    return connectSignal<GtkWidget*(WebKitWebView*, WebKitNavigationAction*)>(
        vista, "create",
        [onVentana = std::move(onVentana)](WebKitWebView* v,
                                           WebKitNavigationAction* accion) -> GtkWidget* {
            auto* peticion = webkit_navigation_action_get_request(accion);
            const char* url = webkit_uri_request_get_uri(peticion);
            // An empty window (window.open() without an address) has nothing to follow.
            if (!url || std::string_view(url).empty() || std::string_view(url) == "about:blank")
                return nullptr;
            // The view's current address is compared, so a view with no address yet treats every
            // address that has a host as another host.
            if (onVentana && hostDe(url) != hostDe(webkit_web_view_get_uri(v)))
                onVentana(url);
            else
                webkit_web_view_load_request(v, peticion);
            // No new view: the engine then opens nothing itself.
            return nullptr;
        });
}

} // namespace quelvaris
