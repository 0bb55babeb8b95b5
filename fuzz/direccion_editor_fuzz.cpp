// Addresses a page asks to open, read as the editor's sign-in address. The address opened instead
// must never be a sign-in address itself (its token would become the page's address), and the
// cookie must only go to the editor's host; a window must be able to open it.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "criticos_fatales.h"
#include "readers/admision.h"
#include "readers/direccion_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Addresses reach the app as C strings.
    const std::string url(reinterpret_cast<const char*>(data), size);
    if (url.find('\0') != std::string::npos)
        return 0;
    const quelvaris::Hosts hosts{"portal.quelvaris.localhost:8443", "docs.quelvaris.localhost:8443",
                                 "quelvaris.localhost"};
    auto inicio = quelvaris::leerInicioEditor(url, hosts);
    if (!inicio)
        return 0;
    if (inicio->token.empty() || inicio->host != "docs.quelvaris.localhost" ||
        quelvaris::leerInicioEditor(inicio->destino, hosts) ||
        !quelvaris::ventanaAdmitida(inicio->destino, hosts))
        std::abort();
    return 0;
}
