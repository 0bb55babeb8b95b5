#include "readers/impresion_mensaje.h"

#include <array>
#include <memory>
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

// Decodes checked Base64 that ends at its terminating zero, overwriting it; the bytes stay in the
// allocation that `duena` frees, which goes with them.
Bytes decodificar(char* base64, gpointer duena, GDestroyNotify liberar) {
    gsize largo = 0;
    auto* bytes = g_base64_decode_inplace(base64, &largo);
    return Bytes(GBytesPtr(g_bytes_new_with_free_func(bytes, largo, liberar, duena)));
}

} // namespace

std::optional<Impresion> Impresion::desde(GCharPtr mensaje) {
    // The page script writes its PDF requests in exactly this compact form. Recognising it spares
    // the general JSON reader, which is several times slower than the decoding on documents of tens
    // of megabytes; Base64 holds neither quotes nor backslashes, so the text is then plainly that
    // object.
    constexpr std::string_view inicioPdf = R"({"tipo":"pdf","datos":")";
    constexpr std::string_view finPdf = R"("})";
    std::string_view texto(mensaje ? mensaje.get() : "");
    if (texto.starts_with(inicioPdf) && texto.ends_with(finPdf) &&
        texto.size() >= inicioPdf.size() + finPdf.size() &&
        esBase64(texto.substr(inicioPdf.size(), texto.size() - inicioPdf.size() - finPdf.size()))) {
        mensaje.get()[texto.size() - finPdf.size()] = '\0';
        char* base64 = mensaje.get() + inicioPdf.size();
        return Impresion{decodificar(base64, mensaje.release(), g_free), std::nullopt};
    }

    auto json = nlohmann::json::parse(texto, nullptr, false);
    mensaje.reset();
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    if (auto tipo = json.find("tipo"); tipo != json.end() && *tipo == "pdf") {
        auto datos = json.find("datos");
        if (datos == json.end() || !datos->is_string() || !esBase64(datos->get_ref<std::string&>()))
            return std::nullopt;
        auto base64 = std::make_unique<std::string>(std::move(datos->get_ref<std::string&>()));
        char* inicio = base64->data();
        return Impresion{decodificar(inicio, base64.release(),
                                     [](gpointer p) { delete static_cast<std::string*>(p); }),
                         std::nullopt};
    }
    Impresion pagina;
    if (auto url = json.find("url"); url != json.end() && url->is_string())
        pagina.url = url->get<std::string>();
    return pagina;
}

} // namespace quelvaris
