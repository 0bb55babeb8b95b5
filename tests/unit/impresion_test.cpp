/*
 * Checks Impresion::desde, which reads a JSON print message into either a PDF to print or a page
 * print with an optional address. It yields nothing for anything that is not a JSON object. The
 * message is handed over as an owned GLib string, and the decoded PDF can live inside that
 * string's own memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <glib.h>

#include "readers/impresion_mensaje.h"

using namespace quelvaris;

namespace {

// Makes a byte vector from a text, for comparing decoded PDFs.
std::vector<std::uint8_t> bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

struct Caso {
    const char* mensaje;
    bool esPeticion;
    std::optional<std::vector<std::uint8_t>> pdf;
    std::optional<std::string> url;
};

} // namespace

TEST(ImpresionDesde, ReadsOnlyWellFormedPrintRequests) {
    // Only the exact lower-case "pdf" kind decodes, and its data must be standard Base64 with
    // exact padding. Missing or extra '=', a '=' in the middle, whitespace or URL-safe letters
    // refuse the whole message, and a url beside the data is dropped. Any other object is a page
    // print, which keeps url only when it is a string.
    const Caso casos[] = {
        // Not a print request at all.
        {"", false, {}, {}},
        {"not json", false, {}, {}},
        {R"({"tipo":"pagina")", false, {}, {}},
        {R"([{"tipo":"pagina"}])", false, {}, {}},
        {R"("pagina")", false, {}, {}},
        {"42", false, {}, {}},
        // A PDF needs non-empty standard Base64 with correct padding and nothing else.
        {R"({"tipo":"pdf"})", false, {}, {}},
        {R"({"tipo":"pdf","datos":""})", false, {}, {}},
        {R"({"tipo":"pdf","datos":7})", false, {}, {}},
        {R"({"tipo":"pdf","datos":"JVBERi0"})", false, {}, {}},
        {R"({"tipo":"pdf","datos":"JVBERi0="})", true, bytes("%PDF-"), {}},
        {R"({"tipo":"pdf","datos":"JVBERi0=="})", false, {}, {}},
        {R"({"tipo":"pdf","datos":"JVB=Ri0="})", false, {}, {}},
        {R"({"tipo":"pdf","datos":"JVBE\nRi0="})", false, {}, {}},
        {R"({"tipo":"pdf","datos":"JVBE Ri0="})", false, {}, {}},
        {R"({"tipo":"pdf","datos":"-_-_"})", false, {}, {}},
        {R"({"tipo":"pdf","datos":"+/+/"})", true, std::vector<std::uint8_t>{0xfb, 0xff, 0xbf}, {}},
        {R"({"tipo":"pdf","datos":"AA=="})", true, std::vector<std::uint8_t>{0}, {}},
        {R"({"tipo":"pdf","datos":"})", false, {}, {}},
        {R"({"tipo":"pdf","datos":"AA==x"})", false, {}, {}},
        {R"({"tipo":"pdf","datos":"AA==","url":"https://x.example/"})",
         true,
         std::vector<std::uint8_t>{0},
         {}},
        // Everything else is a page print; the address only when it is text.
        {R"({"tipo":"pagina","url":"https://portal.example/a"})",
         true,
         {},
         "https://portal.example/a"},
        {R"({"url":"https://portal.example/b"})", true, {}, "https://portal.example/b"},
        {R"({"tipo":"PDF","datos":"AA=="})", true, {}, {}},
        {R"({"tipo":1,"url":5})", true, {}, {}},
        {R"({})", true, {}, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mensaje);
        auto impresion = Impresion::desde(GCharPtr(g_strdup(caso.mensaje)));
        ASSERT_EQ(impresion.has_value(), caso.esPeticion);
        if (!impresion)
            continue;
        EXPECT_EQ(impresion->pdf, caso.pdf);
        EXPECT_EQ(impresion->url, caso.url);
    }
}

TEST(ImpresionDesde, DecodesEveryByteValueOfALargeDocument) {
    // The document is 24577 bytes, one past a multiple of 3, so its encoding ends in padding.
    // Since 7 is odd, i * 7 cycles through every byte value, and i / 256 shifts each cycle.
    std::vector<std::uint8_t> documento(3 * 8192 + 1);
    for (std::size_t i = 0; i < documento.size(); ++i)
        documento[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    char* datos = g_base64_encode(documento.data(), documento.size());
    auto impresion = Impresion::desde(
        GCharPtr(g_strconcat(R"({"tipo":"pdf","datos":")", datos, "\"}", nullptr)));
    g_free(datos);
    ASSERT_TRUE(impresion && impresion->pdf);
    EXPECT_EQ(*impresion->pdf, documento);
}

TEST(ImpresionDesde, AScriptFormPdfStaysInTheMessagesOwnMemory) {
    GCharPtr mensaje(g_strdup(R"({"tipo":"pdf","datos":"JVBERi0xLjQK"})"));
    const char* inicio = mensaje.get();
    const char* fin = inicio + std::strlen(inicio);
    auto impresion = Impresion::desde(std::move(mensaje));
    ASSERT_TRUE(impresion && impresion->pdf);
    EXPECT_EQ(*impresion->pdf, bytes("%PDF-1.4\n"));
    const auto* datos = reinterpret_cast<const char*>(impresion->pdf->data());
    // desde took ownership of the message, and a PDF that points inside the message's old bounds
    // shows it was decoded in place rather than copied.
    EXPECT_TRUE(datos > inicio && datos < fin) << "the document was copied";
}
