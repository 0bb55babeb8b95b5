#include "readers/direccion_editor.h"

#include <string_view>

#include <glib.h>

#include "core/gobject.h"
#include "readers/admision.h"

namespace quelvaris {

namespace {

using UriPtr = CPtr<GUri, g_uri_unref>;

std::string nombreHost(const std::string& hostPort) {
    UriPtr uri(g_uri_parse(("https://" + hostPort).c_str(), G_URI_FLAGS_NONE, nullptr));
    const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
    return host ? host : hostPort;
}

// Bytes read as UTF-8 the way the web reads them: each maximal invalid subsequence becomes one
// U+FFFD.
std::string utf8Web(std::string_view bytes) {
    constexpr std::string_view reemplazo = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        int faltan = 0;
        unsigned char bajo = 0x80, alto = 0xBF;
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            faltan = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            faltan = 2;
            bajo = c == 0xE0 ? 0xA0 : 0x80;
            alto = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            faltan = 3;
            bajo = c == 0xF0 ? 0x90 : 0x80;
            alto = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            out += reemplazo;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        for (; faltan > 0 && j < bytes.size(); --faltan, ++j) {
            const auto d = static_cast<unsigned char>(bytes[j]);
            if (d < bajo || d > alto)
                break;
            bajo = 0x80;
            alto = 0xBF;
        }
        // An incomplete sequence is replaced once; the byte that broke it is read again.
        if (faltan == 0)
            out.append(bytes.substr(i, j - i));
        else
            out += reemplazo;
        i = j;
    }
    return out;
}

// One name or value of a form-encoded query: "+" is a space, valid escapes are decoded and invalid
// ones kept as written.
std::string decodificarFormulario(std::string_view texto) {
    std::string bytes;
    bytes.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '+') {
            bytes += ' ';
        } else if (texto[i] == '%' && i + 2 < texto.size() && g_ascii_isxdigit(texto[i + 1]) &&
                   g_ascii_isxdigit(texto[i + 2])) {
            bytes +=
                char(g_ascii_xdigit_value(texto[i + 1]) * 16 + g_ascii_xdigit_value(texto[i + 2]));
            i += 2;
        } else {
            bytes += texto[i];
        }
    }
    return utf8Web(bytes);
}

// The first value of a query parameter, read as the page's URLSearchParams reads it, so that no
// escape elsewhere in the query can hide the token or the redirect; empty when absent.
std::string parametro(std::string_view query, std::string_view nombre) {
    while (!query.empty()) {
        const auto fin = query.find('&');
        std::string_view par = query.substr(0, fin);
        query = fin == std::string_view::npos ? std::string_view() : query.substr(fin + 1);
        if (par.empty())
            continue;
        const auto igual = par.find('=');
        if (decodificarFormulario(par.substr(0, igual)) == nombre)
            return igual == std::string_view::npos ? ""
                                                   : decodificarFormulario(par.substr(igual + 1));
    }
    return "";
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

// Whether the path holds an escape as written. GLib decodes escaped letters and digits even when
// asked to keep the path encoded, and the page's URL parser never does.
bool rutaConEscapes(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    const auto autoridad = url.find("//");
    if (autoridad == std::string_view::npos)
        return url.find('%') != std::string_view::npos;
    const auto ruta = url.find('/', autoridad + 2);
    return ruta != std::string_view::npos && url.find('%', ruta) != std::string_view::npos;
}

} // namespace

std::optional<InicioEditor> leerInicioEditor(const std::string& url, const Hosts& hosts) {
    // The path as written: an escaped "/auth/%74oken" is no sign-in path. A redirect that leads to
    // one still counts as leading back to the sign-in, below.
    const auto flags =
        GUriFlags(G_URI_FLAGS_PARSE_RELAXED | G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY);
    UriPtr uri(g_uri_parse(url.c_str(), flags, nullptr));
    std::string editor = nombreHost(hosts.editor);
    if (!uri || !esInicio(uri.get(), editor) || rutaConEscapes(url))
        return std::nullopt;

    const char* query = g_uri_get_query(uri.get());
    std::string_view consulta = query ? query : "";
    std::string token = parametro(consulta, "token");
    if (token.empty())
        return std::nullopt;

    // A sign-in address must never be opened, or the token would become the page's address: a
    // "redirect" that leads back to one (an empty or blank one resolves to the address itself) or
    // that does not resolve opens the editor's root, as a missing one does; so does one that no
    // window may open (a data: or javascript: address, say).
    UriPtr base(g_uri_parse(url.c_str(), GUriFlags(flags | G_URI_FLAGS_ENCODED), nullptr));
    auto resolver = [&](const std::string& ref) {
        UriPtr destino(base ? g_uri_parse_relative(base.get(), ref.c_str(),
                                                   GUriFlags(flags | G_URI_FLAGS_ENCODED), nullptr)
                            : nullptr);
        if (!destino || !escribible(destino.get()))
            return GCharPtr();
        return GCharPtr(g_uri_to_string(destino.get()));
    };
    GCharPtr destino = resolver(parametro(consulta, "redirect"));
    UriPtr leido(destino ? g_uri_parse(destino.get(), flags, nullptr) : nullptr);
    if (!leido || esInicio(leido.get(), editor) || !ventanaAdmitida(destino.get(), hosts))
        destino = resolver("/");
    // Nor is an address whose own root no window may open (another scheme) a sign-in address.
    if (!destino || !ventanaAdmitida(destino.get(), hosts))
        return std::nullopt;
    return InicioEditor{std::move(editor), std::move(token), destino.get()};
}

bool esValorDeCookie(std::string_view valor) {
    for (unsigned char c : valor)
        if (c < 0x21 || c > 0x7E || c == '"' || c == ',' || c == ';' || c == '\\')
            return false;
    return true;
}

} // namespace quelvaris
