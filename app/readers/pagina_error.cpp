#include "readers/pagina_error.h"

#include <gio/gio.h>

#include "core/errors.h"
#include "core/gobject.h"
#include "providers/traducciones_provider.h"

// The core's resource bundle (core.gresource.xml).
extern "C" GResource* quelvaris_core_get_resource(void);

namespace quelvaris {

namespace {

// Line breaks in a text become <br>.
std::string html(std::string_view texto) {
    std::string out;
    GCharPtr escapado(g_markup_escape_text(texto.data(), static_cast<gssize>(texto.size())));
    for (std::string_view resto = escapado.get();;) {
        auto salto = resto.find('\n');
        out.append(resto.substr(0, salto));
        if (salto == std::string_view::npos)
            return out;
        out.append("<br>");
        resto.remove_prefix(salto + 1);
    }
}

// The page's HTML and style, with a {name} where each text goes.
std::string_view plantilla() {
    static const std::string pagina = [] {
        GError* error = nullptr;
        GBytesPtr datos(g_resource_lookup_data(quelvaris_core_get_resource(),
                                               "/com/quelvaris/core/pagina_error.html",
                                               G_RESOURCE_LOOKUP_FLAGS_NONE, &error));
        check(error);
        gsize largo = 0;
        auto* bytes = static_cast<const char*>(g_bytes_get_data(datos.get(), &largo));
        return std::string(bytes, largo);
    }();
    return pagina;
}

} // namespace

std::string paginaError(const Translations& t, std::string_view url, std::string_view titulo,
                        std::string_view descripcion) {
    // The engine gives the page no address of its own: the button carries the failed one.
    return rellenar(plantilla(), {{"{titulo}", html(texto(t, titulo))},
                                  {"{descripcion}", html(texto(t, descripcion))},
                                  {"{url}", html(url)},
                                  {"{reintentar}", html(texto(t, "reintentar"))}});
}

} // namespace quelvaris
