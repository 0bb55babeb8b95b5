#include "screens/ortografia.h"

#include <map>

#include <webkit/webkit.h>

namespace quelvaris {

void aplicarOrtografia(const std::string& idioma) {
    // The dictionaries the package depends on; the engine leaves out one that is not installed.
    static const std::map<std::string, const char*> diccionarios = {
        {"es", "es_ES"}, {"en", "en_US"}, {"it", "it_IT"}};
    auto it = diccionarios.find(idioma);
    const char* idiomas[] = {it == diccionarios.end() ? "es_ES" : it->second, nullptr};
    auto* contexto = webkit_web_context_get_default();
    webkit_web_context_set_spell_checking_languages(contexto, idiomas);
    webkit_web_context_set_spell_checking_enabled(contexto, TRUE);
}

} // namespace quelvaris
