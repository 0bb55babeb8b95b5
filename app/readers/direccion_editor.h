#pragma once
#include <optional>
#include <string>

namespace quelvaris {

// The editor's sign-in address read apart.
struct InicioEditor {
    std::string host;    // the editor's host name, without port, for its cookie
    std::string token;   // never empty
    std::string destino; // the address to open once signed in
};

// Reads an address as the editor's sign-in address ("/auth/token" on the editor's host, with a
// "token" and an optional "redirect"); none for any other address. `editorHost` is host[:port].
std::optional<InicioEditor> leerInicioEditor(const std::string& url, const std::string& editorHost);

} // namespace quelvaris
