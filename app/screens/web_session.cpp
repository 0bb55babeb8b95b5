/*
 * Keeps the process's one network session in a function-local static. sesionWeb makes it on first
 * use as a persistent session with its cookies in a SQLite file under the user's data folder, and
 * setSesionWeb replaces it. Every session set through setSesionWeb first has the development
 * certificate, when there is one, trusted for the portal and editor hosts.
 */
#include "screens/web_session.h"

#include <string>

#include "core/hosts.h"
#include "core/http.h"

namespace quelvaris {

namespace {

Ref<WebKitNetworkSession>& actual() {
    static Ref<WebKitNetworkSession> session;
    return session;
}

// The host name of a host[:port] setting, or empty.
std::string nombreDeHost(const std::string& hostPort) {
    // The scheme is added only so that GUri reads the setting as an authority: "example.test:8443"
    // gives "example.test", and an empty or unparsable setting gives an empty string.
    CPtr<GUri, g_uri_unref> uri(
        g_uri_parse(("https://" + hostPort).c_str(), G_URI_FLAGS_NONE, nullptr));
    return uri && g_uri_get_host(uri.get()) ? g_uri_get_host(uri.get()) : "";
}

// The engine trusts an extra certificate per host name, without the port.
void confiarCertificadoDev(WebKitNetworkSession* session) {
    GTlsCertificate* cert = devTrustedCertificate();
    // Without such a certificate the session keeps the engine's usual trust only.
    if (!cert)
        return;
    for (const std::string& hostPort : {hosts().portal, hosts().editor}) {
        std::string host = nombreDeHost(hostPort);
        if (!host.empty())
            webkit_network_session_allow_tls_certificate_for_host(session, cert, host.c_str());
    }
}

Ref<WebKitNetworkSession> sesionPersistente() {
    GCharPtr datos(g_build_filename(g_get_user_data_dir(), "quelvaris", nullptr));
    GCharPtr cache(g_build_filename(g_get_user_cache_dir(), "quelvaris", nullptr));
    auto session = adopt(webkit_network_session_new(datos.get(), cache.get()));
    GCharPtr cookies(g_build_filename(datos.get(), "cookies.sqlite", nullptr));
    webkit_cookie_manager_set_persistent_storage(
        webkit_network_session_get_cookie_manager(session.get()), cookies.get(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return session;
}

} // namespace

WebKitNetworkSession* sesionWeb() {
    // Going through setSesionWeb gives the session made here the same certificate trust as one put
    // in place from outside.
    if (!actual())
        setSesionWeb(sesionPersistente());
    return actual().get();
}

void prepararSesionWeb() {
    std::string portal = nombreDeHost(hosts().portal);
    if (!portal.empty())
        webkit_network_session_prefetch_dns(sesionWeb(), portal.c_str());
}

void setSesionWeb(Ref<WebKitNetworkSession> session) {
    confiarCertificadoDev(session.get());
    actual() = std::move(session);
}

} // namespace quelvaris
