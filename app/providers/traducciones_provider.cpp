/*
 * Looks up the translation maps for the current language, changes and stores that language, reads
 * the system's language, and fills placeholders in a text. Both lookups fall back to the Spanish
 * map, setIdioma accepts only codes the portal's table has, and idiomaDelSistema reduces the
 * primary locale name to a lower-case code checked against idiomasSoportados.
 */
#include "providers/traducciones_provider.h"

#include <algorithm>
#include <cctype>

#include <glib.h>

#include "core/platform.h"

namespace quelvaris {

namespace {

// Deprecated language subtags and their current form, as locale libraries hand them over.
constexpr std::pair<std::string_view, std::string_view> kLegacyCodes[] = {
    {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"}, {"tl", "fil"},
};

} // namespace

const Translations& TraduccionesProvider::translations() const {
    if (auto* map = traducciones().find(_idioma))
        return *map;
    // Relies on the table having an "es" entry.
    return *traducciones().find("es");
}

const Translations& TraduccionesProvider::escritorio() const {
    if (auto* map = tablaEscritorio().find(_idioma))
        return *map;
    return *tablaEscritorio().find("es");
}

Task<> TraduccionesProvider::setIdioma(std::string code) {
    // The check is against the portal's table, not idiomasSoportados; an unknown code changes and
    // stores nothing.
    if (!traducciones().find(code))
        co_return;
    _idioma = code;
    // Listeners hear of the change before the store is written, so a failed store still leaves the
    // new language in use.
    notifyListeners();
    co_await plugins().preferences->setString("selected_language", std::move(code));
}

std::string TraduccionesProvider::idiomaDelSistema() {
    // GLib reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in that order; the first name is the
    // primary locale, e.g. "it_IT.UTF-8".
    std::string_view locale = g_get_language_names()[0];
    // Cuts at the first '_', '-', '.' or '@': "it_IT.UTF-8" gives "it", while "C" gives "c", which
    // is unsupported and ends as "es".
    std::string language(locale.substr(0, locale.find_first_of("_-.@")));
    std::ranges::transform(language, language.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (auto [legacy, current] : kLegacyCodes)
        if (language == legacy)
            language = current;
    for (auto code : idiomasSoportados)
        if (language == code)
            return language;
    return "es";
}

std::string rellenar(std::string_view texto,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> valores) {
    std::string out;
    // Each round copies up to the next '{', then the matching value or the lone brace: "Hola
    // {nombre}" with {"{nombre}", "Ana"} gives "Hola Ana".
    for (std::size_t desde = 0;;) {
        auto llave = texto.find('{', desde);
        // With no brace left, llave is npos and substr takes the rest of the text.
        out.append(texto.substr(desde, llave - desde));
        if (llave == std::string_view::npos)
            return out;
        auto valor = std::ranges::find_if(
            valores, [&](const auto& v) { return texto.substr(llave).starts_with(v.first); });
        if (valor == valores.end()) {
            out += '{';
            // An unmatched brace is copied as it is and the scan resumes just after it.
            desde = llave + 1;
        } else {
            out += valor->second;
            desde = llave + valor->first.size();
        }
    }
}

} // namespace quelvaris
