#include "readers/nombre_descarga.h"

#include <algorithm>
#include <array>
#include <string>

#include <glib.h>

#include "core/gobject.h"

namespace quelvaris {

namespace {

// Room for " (n)" in the final name and for the temporary name's affixes and the engine's own
// intermediate suffix, within the 255 bytes most file systems allow.
constexpr std::size_t maxBytes = 200;
// A longer "extension" is rather part of the name, and may be cut.
constexpr std::size_t maxExtension = 16;

// Invisible characters that reorder the text around them: a name could show "informe.pdf" and
// be "informe\u202Efdp.exe".
bool cambiaDireccion(gunichar c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool control(gunichar c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Where the extension begins (at its dot), or the end when there is none. A dot in front is
// part of the name.
std::size_t inicioExtension(std::string_view nombre) {
    auto punto = nombre.rfind('.');
    return punto == std::string_view::npos || punto == 0 ? nombre.size() : punto;
}

// Cuts a UTF-8 text to at most `bytes`, at a character boundary.
std::string_view cortar(std::string_view texto, std::size_t bytes) {
    if (texto.size() <= bytes)
        return texto;
    const char* fin = texto.data() + bytes;
    // The byte at the cut begins a character or continues the one before it.
    while (fin > texto.data() && (static_cast<unsigned char>(*fin) & 0xC0) == 0x80)
        --fin;
    return texto.substr(0, static_cast<std::size_t>(fin - texto.data()));
}

// The kinds the notices tell apart, by extension and by MIME type.
struct Conocido {
    std::string_view extension;
    std::string_view mime;
    TipoDescarga tipo;
};
constexpr std::array<Conocido, 5> conocidos{{
    {".pdf", "application/pdf", TipoDescarga::pdf},
    {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
     TipoDescarga::excel},
    {".xls", "application/vnd.ms-excel", TipoDescarga::excel},
    {".ods", "application/vnd.oasis.opendocument.spreadsheet", TipoDescarga::excel},
    {".csv", "text/csv", TipoDescarga::excel},
}};

std::string minusculas(std::string_view texto) {
    GCharPtr bajo(g_ascii_strdown(texto.data(), static_cast<gssize>(texto.size())));
    return bajo.get();
}

} // namespace

std::string nombreDescarga(std::string_view sugerido, std::string_view mime,
                           std::string_view siVacio) {
    GCharPtr valido(g_utf8_make_valid(sugerido.data(), static_cast<gssize>(sugerido.size())));
    std::u32string letras;
    for (const char* p = valido.get(); *p; p = g_utf8_next_char(p)) {
        gunichar c = g_utf8_get_char(p);
        if (c == '/' || c == '\\')
            letras += U'_';
        else if (control(c))
            letras += U' ';
        else if (!cambiaDireccion(c))
            letras += c;
    }
    // Leading dots would hide the file; surrounding spaces are easy to miss.
    auto primera =
        std::ranges::find_if(letras, [](char32_t c) { return c != U'.' && !g_unichar_isspace(c); });
    letras.erase(letras.begin(), primera);
    while (!letras.empty() && g_unichar_isspace(letras.back()))
        letras.pop_back();

    std::string nombre(siVacio);
    if (!letras.empty()) {
        GCharPtr utf8(g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(letras.data()),
                                     static_cast<glong>(letras.size()), nullptr, nullptr, nullptr));
        nombre = utf8.get();
    }
    // A name without extension gets the one of a known type, so that the file opens as one.
    auto conocido = std::ranges::find(conocidos, minusculas(mime), &Conocido::mime);
    if (inicioExtension(nombre) == nombre.size() && conocido != conocidos.end())
        nombre += conocido->extension;

    if (nombre.size() <= maxBytes)
        return nombre;
    std::string_view resto = nombre;
    auto punto = inicioExtension(resto);
    if (resto.size() - punto > maxExtension)
        punto = resto.size();
    auto extension = resto.substr(punto);
    return std::string(cortar(resto.substr(0, punto), maxBytes - extension.size())) +
           std::string(extension);
}

std::string nombreNumerado(std::string_view nombre, unsigned n) {
    if (n == 0)
        return std::string(nombre);
    auto punto = inicioExtension(nombre);
    return std::string(nombre.substr(0, punto)) + " (" + std::to_string(n) + ")" +
           std::string(nombre.substr(punto));
}

TipoDescarga tipoDescarga(std::string_view nombre, std::string_view mime) {
    const auto extension = minusculas(nombre.substr(inicioExtension(nombre)));
    auto porExtension = std::ranges::find(conocidos, extension, &Conocido::extension);
    if (porExtension != conocidos.end())
        return porExtension->tipo;
    auto porMime = std::ranges::find(conocidos, minusculas(mime), &Conocido::mime);
    return porMime != conocidos.end() ? porMime->tipo : TipoDescarga::otro;
}

} // namespace quelvaris
