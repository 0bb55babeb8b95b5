#include "screens/pre_autenticacion.h"

#include <libsoup/soup.h>

#include "core/async.h"
#include "core/errors.h"
#include "core/gobject.h"
#include "core/hosts.h"
#include "readers/direccion_editor.h"
#include "screens/web_session.h"

namespace quelvaris {

namespace {

Task<> guardarCookie(const std::string& host, const std::string& token) {
    // A session cookie (no expiry) for the editor's host only, out of the pages' reach.
    CPtr<SoupCookie, soup_cookie_free> cookie(
        soup_cookie_new("auth_token", token.c_str(), host.c_str(), "/", -1));
    soup_cookie_set_secure(cookie.get(), TRUE);
    soup_cookie_set_http_only(cookie.get(), TRUE);
    auto* cookies = webkit_network_session_get_cookie_manager(sesionWeb());
    auto keep = retain(cookies);
    auto result = co_await gioCall([&](GAsyncReadyCallback cb, gpointer data) {
        webkit_cookie_manager_add_cookie(cookies, cookie.get(), nullptr, cb, data);
    });
    GError* error = nullptr;
    webkit_cookie_manager_add_cookie_finish(cookies, result.get(), &error);
    check(error);
}

} // namespace

Task<std::string> _preAutenticarEditor(std::string url) {
    auto inicio = leerInicioEditor(url, hosts());
    // A token that is no plain cookie value could add attributes or cookies of the page's choosing:
    // it is refused as the cookie store would refuse a cookie.
    if (!inicio || !esValorDeCookie(inicio->token))
        co_return url;
    try {
        co_await guardarCookie(inicio->host, inicio->token);
    } catch (const GLibError&) {
        // Without the cookie the editor can still take the token from its own sign-in address.
        co_return url;
    }
    co_return std::move(inicio->destino);
}

} // namespace quelvaris
