#include "readers/pagina_error.h"

#include <glib.h>

#include "core/gobject.h"
#include "providers/traducciones_provider.h"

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

} // namespace

std::string paginaError(const Translations& t, std::string_view url, std::string_view titulo,
                        std::string_view descripcion) {
    // The engine gives the page no address of its own: the button carries the failed one.
    return R"html(<!doctype html><html><head><meta charset="utf-8">
<meta name="color-scheme" content="light dark">
<style>
  html, body { height: 100%; margin: 0; }
  body { display: flex; align-items: center; justify-content: center; font-family: "SF Pro Display", sans-serif;
         background: #ffffff; color: #1e293b; }
  main { max-width: 28em; padding: 2em; text-align: center; }
  h1 { font-size: 1.4em; font-weight: 600; margin: 0 0 .6em; }
  p { line-height: 1.5; margin: 0 0 1.6em; color: #475569; }
  button { font: inherit; padding: .55em 1.6em; border: 0; border-radius: 8px; background: #2563eb;
           color: #ffffff; cursor: pointer; }
  @media (prefers-color-scheme: dark) {
    body { background: #0f172a; color: #e2e8f0; }
    p { color: #94a3b8; }
  }
</style></head><body><main>
<h1 id="titulo">)html" +
           html(texto(t, titulo)) + R"html(</h1>
<p id="descripcion">)html" +
           html(texto(t, descripcion)) + R"html(</p>
<button id="reintentar" autofocus data-url=")html" +
           html(url) + R"html(" onclick="location.replace(this.dataset.url)">)html" +
           html(texto(t, "reintentar")) + R"html(</button>
</main></body></html>)html";
}

} // namespace quelvaris
