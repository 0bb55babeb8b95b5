/*
 * Turns HTTPS addresses into a lower-case host with any non-default port. It matches them against
 * the portal and editor hosts, and builds preference keys for each host's permission answers.
 */
#include "core/permisos_web.h"

#include <glib.h>

#include "core/gobject.h"
#include "core/hosts.h"

namespace quelvaris {

namespace {

// "host" or "host:port" of an HTTPS address in lower case, without the default port.
std::optional<std::string> hostHttps(const std::string& url) {
    // An address that does not parse gives a null GUri and so no host.
    CPtr<GUri, g_uri_unref> uri(g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr));
    if (!uri || g_ascii_strcasecmp(g_uri_get_scheme(uri.get()), "https") != 0 ||
        !g_uri_get_host(uri.get()) || !*g_uri_get_host(uri.get()))
        return std::nullopt;
    GCharPtr host(g_ascii_strdown(g_uri_get_host(uri.get()), -1));
    std::string out = host.get();
    const int port = g_uri_get_port(uri.get());
    if (port > 0 && port != 443)
        out += ":" + std::to_string(port);
    return out;
}

} // namespace

std::optional<std::string> hostPropio(std::string_view url) {
    auto host = hostHttps(std::string(url));
    if (!host)
        return std::nullopt;
    for (const std::string& propio : {hosts().portal, hosts().editor})
        if (hostHttps("https://" + propio) == host)
            return host;
    return std::nullopt;
}

std::string clavePermiso(std::string_view host, Permiso permiso) {
    // The enum value indexes this array, so its order must follow the Permiso declaration.
    constexpr std::string_view nombres[] = {"notifications", "camera", "microphone", "location"};
    return "web_permission:" + std::string(nombres[static_cast<int>(permiso)]) + ":" +
           std::string(host);
}

} // namespace quelvaris
