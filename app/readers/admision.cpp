#include "readers/admision.h"

#include <glib.h>

#include "core/gobject.h"

namespace quelvaris {

namespace {

using UriPtr = CPtr<GUri, g_uri_unref>;

// An https origin and nothing more: no user, path, query or fragment.
UriPtr origenHttps(const std::string& texto) {
    UriPtr uri(g_uri_parse(texto.c_str(), G_URI_FLAGS_ENCODED, nullptr));
    if (!uri || g_strcmp0(g_uri_get_scheme(uri.get()), "https") != 0 ||
        !g_uri_get_host(uri.get()) || g_uri_get_userinfo(uri.get()) || *g_uri_get_path(uri.get()) ||
        g_uri_get_query(uri.get()) || g_uri_get_fragment(uri.get()))
        return nullptr;
    return uri;
}

int puerto(GUri* uri) {
    int p = g_uri_get_port(uri);
    return p == -1 ? 443 : p;
}

bool mismoOrigen(GUri* a, const std::string& hostPort) {
    UriPtr b = origenHttps("https://" + hostPort);
    return b && g_ascii_strcasecmp(g_uri_get_host(a), g_uri_get_host(b.get())) == 0 &&
           puerto(a) == puerto(b.get());
}

} // namespace

bool origenAdmitido(std::string_view origen, const Hosts& hosts) {
    UriPtr uri = origenHttps(std::string(origen));
    return uri && (mismoOrigen(uri.get(), hosts.portal) || mismoOrigen(uri.get(), hosts.editor));
}

bool ventanaAdmitida(const std::string& url, const Hosts& hosts) {
    // Lower-cased by GLib.
    const char* esquema = g_uri_peek_scheme(url.c_str());
    if (!esquema)
        return false;
    std::string_view s = esquema;
    if (s == "http" || s == "https")
        return true;
    if (s != "blob")
        return false;
    // A blob address names the origin that made it; only the portal's own are its documents.
    UriPtr creador(
        g_uri_parse(url.substr(url.find(':') + 1).c_str(), G_URI_FLAGS_ENCODED, nullptr));
    return creador && g_strcmp0(g_uri_get_scheme(creador.get()), "https") == 0 &&
           g_uri_get_host(creador.get()) && mismoOrigen(creador.get(), hosts.portal);
}

} // namespace quelvaris
