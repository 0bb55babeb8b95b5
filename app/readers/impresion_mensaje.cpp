#include "readers/impresion_mensaje.h"

#include <array>
#include <string_view>

#include <glib.h>
#include <nlohmann/json.hpp>

namespace quelvaris {

namespace {

constexpr auto alfabetoBase64 = [] {
    std::array<bool, 256> table{};
    for (unsigned char c :
         std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"))
        table[c] = true;
    return table;
}();

// Standard Base64 and nothing else: the library decoder skips characters it does not know, so it
// only sees text that passed this check.
bool esBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0)
        return false;
    std::size_t relleno = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    for (std::size_t i = 0, fin = text.size() - relleno; i < fin; ++i)
        if (!alfabetoBase64[static_cast<unsigned char>(text[i])])
            return false;
    return true;
}

// Decodes checked Base64 that ends at its terminating zero, overwriting it.
std::vector<std::uint8_t> decodificar(char* base64) {
    gsize largo = 0;
    auto* bytes = g_base64_decode_inplace(base64, &largo);
    return {bytes, bytes + largo};
}

} // namespace

std::optional<Impresion> Impresion::desde(std::string mensaje) {
    // The page script writes its PDF requests in exactly this compact form. Recognising it spares
    // the general JSON reader, which is several times slower than the decoding on documents of tens
    // of megabytes; Base64 holds neither quotes nor backslashes, so the text is then plainly that
    // object.
    constexpr std::string_view inicioPdf = R"({"tipo":"pdf","datos":")";
    constexpr std::string_view finPdf = R"("})";
    std::string_view texto(mensaje);
    if (texto.starts_with(inicioPdf) && texto.ends_with(finPdf) &&
        texto.size() >= inicioPdf.size() + finPdf.size() &&
        esBase64(texto.substr(inicioPdf.size(), texto.size() - inicioPdf.size() - finPdf.size()))) {
        mensaje.resize(texto.size() - finPdf.size());
        return Impresion{decodificar(mensaje.data() + inicioPdf.size()), std::nullopt};
    }

    auto json = nlohmann::json::parse(mensaje, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    if (auto tipo = json.find("tipo"); tipo != json.end() && *tipo == "pdf") {
        auto datos = json.find("datos");
        if (datos == json.end() || !datos->is_string() || !esBase64(datos->get_ref<std::string&>()))
            return std::nullopt;
        return Impresion{decodificar(datos->get_ref<std::string&>().data()), std::nullopt};
    }
    Impresion pagina;
    if (auto url = json.find("url"); url != json.end() && url->is_string())
        pagina.url = url->get<std::string>();
    return pagina;
}

} // namespace quelvaris
