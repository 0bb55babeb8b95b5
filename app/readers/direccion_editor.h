#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/hosts.h"

namespace quelvaris {

// The editor's sign-in address read apart.
struct InicioEditor {
    std::string host;    // the editor's host name, without port, for its cookie
    std::string token;   // never empty
    std::string destino; // the address to open once signed in
};

// Reads an address as the editor's sign-in address ("/auth/token" on the editor's host, with a
// "token" and an optional "redirect"); none for any other address.
std::optional<InicioEditor> leerInicioEditor(const std::string& url, const Hosts& hosts);

// Whether a text can be a cookie's value as it is, without quotes (RFC 6265 cookie-octets): one
// that cannot would end the cookie early or add attributes or further cookies to it.
bool esValorDeCookie(std::string_view valor);

} // namespace quelvaris
