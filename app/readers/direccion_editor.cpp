#include "readers/direccion_editor.h"

#include <string_view>

#include <glib.h>

#include "core/gobject.h"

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

// The editor's sign-in address: its path on the editor's host, whatever the query.
bool esInicio(GUri* uri, const std::string& editor) {
    const char* host = g_uri_get_host(uri);
    return host && g_ascii_strcasecmp(host, editor.c_str()) == 0 &&
           std::string(g_uri_get_path(uri)) == "/auth/token";
}

// Resolving can give what GLib refuses to write out (with a critical): a host with a path that does
// not start with "/" (the relaxed parser reads "//h:;p" so), or no host and a path that starts with
// "//" (dot segments removed from "s:x/..//p").
bool escribible(GUri* uri) {
    const std::string_view path = g_uri_get_path(uri);
    return g_uri_get_host(uri) ? path.empty() || path.starts_with('/') : !path.starts_with("//");
}

} // namespace

std::optional<InicioEditor> leerInicioEditor(const std::string& url,
                                             const std::string& editorHost) {
    const auto flags = GUriFlags(G_URI_FLAGS_PARSE_RELAXED | G_URI_FLAGS_ENCODED_QUERY);
    UriPtr uri(g_uri_parse(url.c_str(), flags, nullptr));
    std::string editor = nombreHost(editorHost);
    if (!uri || !esInicio(uri.get(), editor))
        return std::nullopt;

    // Form decoding, as the page's URLSearchParams reads the same query.
    const char* query = g_uri_get_query(uri.get());
    ParamsPtr params(query ? g_uri_parse_params(query, -1, "&", G_URI_PARAMS_WWW_FORM, nullptr)
                           : nullptr);
    std::string token = parametro(params.get(), "token");
    if (token.empty())
        return std::nullopt;

    // A sign-in address must never be opened, or the token would become the page's address: a
    // "redirect" that leads back to one (an empty or blank one resolves to the address itself) or
    // that does not resolve opens the editor's root, as a missing one does.
    UriPtr base(g_uri_parse(url.c_str(), GUriFlags(flags | G_URI_FLAGS_ENCODED), nullptr));
    auto resolver = [&](const std::string& ref) {
        UriPtr destino(base ? g_uri_parse_relative(base.get(), ref.c_str(),
                                                   GUriFlags(flags | G_URI_FLAGS_ENCODED), nullptr)
                            : nullptr);
        if (!destino || !escribible(destino.get()))
            return GCharPtr();
        return GCharPtr(g_uri_to_string(destino.get()));
    };
    GCharPtr destino = resolver(parametro(params.get(), "redirect"));
    UriPtr leido(destino ? g_uri_parse(destino.get(), flags, nullptr) : nullptr);
    if (!leido || esInicio(leido.get(), editor))
        destino = resolver("/");
    if (!destino)
        return std::nullopt;
    return InicioEditor{std::move(editor), std::move(token), destino.get()};
}

} // namespace quelvaris
