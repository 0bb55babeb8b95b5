/*
 * Checks paginaError, which builds the error page HTML from translations and the address that
 * failed.
 */
#include <gtest/gtest.h>

#include "readers/pagina_error.h"

using namespace quelvaris;

TEST(PaginaError, FillsEveryTextEscapedAndReadsNoTextAsAPlaceholder) {
    const Translations t{{"error_sin_conexion", "Sin <conexión>\n{url}"},
                         {"error_sin_conexion_desc", "a & b"},
                         {"reintentar", "Otra vez"}};
    // The texts and the address are HTML-escaped, and a newline becomes <br>. A {url} inside a
    // translation stays literal, and the address goes into a data-url attribute.
    auto page = paginaError(t, R"(https://x/?a=1&b="2")");
    EXPECT_NE(page.find(R"(<h1 id="titulo">Sin &lt;conexión&gt;<br>{url}</h1>)"), page.npos);
    EXPECT_NE(page.find(R"(<p id="descripcion">a &amp; b</p>)"), page.npos);
    EXPECT_NE(page.find(R"(data-url="https://x/?a=1&amp;b=&quot;2&quot;")"), page.npos);
    EXPECT_NE(page.find(">Otra vez</button>"), page.npos);
    EXPECT_NE(page.find("@media (prefers-color-scheme: dark)"), page.npos) << "with its style";
}
