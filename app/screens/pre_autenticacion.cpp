#include "screens/pre_autenticacion.h"

#include <libsoup/soup.h>

#include "core/async.h"
#include "core/errors.h"
#include "core/gobject.h"
#include "core/hosts.h"
#include "screens/web_session.h"

namespace quelvaris {

namespace {

using UriPtr = CPtr<GUri, g_uri_unref>;
using ParamsPtr = CPtr<GHashTable, g_hash_table_unref>;

std::string nombreHost(const std::string& hostPort) {
    UriPtr uri(g_uri_parse(("https://" + hostPort).c_str(), G_URI_FLAGS_NONE, nullptr));
    const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
    return host ? host : hostPort;
}

std::string parametro(GHashTable* params, const char* nombre) {
    auto* valor = params ? static_cast<const char*>(g_hash_table_lookup(params, nombre)) : nullptr;
    return valor ? valor : "";
}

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
    UriPtr uri(g_uri_parse(
        url.c_str(), GUriFlags(G_URI_FLAGS_PARSE_RELAXED | G_URI_FLAGS_ENCODED_QUERY), nullptr));
    if (!uri)
        co_return url;
    const std::string editor = nombreHost(hosts().editor);
    const char* host = g_uri_get_host(uri.get());
    if (!host || g_ascii_strcasecmp(host, editor.c_str()) != 0 ||
        std::string(g_uri_get_path(uri.get())) != "/auth/token")
        co_return url;

    // Form decoding, as the page's URLSearchParams reads the same query.
    const char* query = g_uri_get_query(uri.get());
    ParamsPtr params(query ? g_uri_parse_params(query, -1, "&", G_URI_PARAMS_WWW_FORM, nullptr)
                           : nullptr);
    const std::string token = parametro(params.get(), "token");
    if (token.empty())
        co_return url;

    try {
        co_await guardarCookie(editor, token);
    } catch (const GLibError&) {
        // Without the cookie the editor can still take the token from its own sign-in address.
        co_return url;
    }

    // An empty "redirect" would resolve to the sign-in address itself and load the token as the
    // page's address; it opens the editor's root instead, as a missing one does.
    const std::string redirect = parametro(params.get(), "redirect");
    GCharPtr destino(g_uri_resolve_relative(url.c_str(), redirect.empty() ? "/" : redirect.c_str(),
                                            G_URI_FLAGS_PARSE_RELAXED, nullptr));
    co_return destino ? std::string(destino.get()) : url;
}

} // namespace quelvaris
