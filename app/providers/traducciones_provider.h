#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/change_notifier.h"
#include "core/task.h"
#include "providers/traducciones.h"

namespace quelvaris {

// The supported language codes, in the order of the welcome overlay's buttons.
inline constexpr std::string_view idiomasSoportados[] = {"es", "en", "it"};

// The user-interface language of the whole run.
class TraduccionesProvider : public ChangeNotifier {
public:
    // The code is taken as it is, without any check.
    explicit TraduccionesProvider(std::string idioma) : _idioma(std::move(idioma)) {}

    const std::string& idioma() const { return _idioma; }

    // The map of the current language; the Spanish one when the table has none for it.
    const Translations& translations() const;
    // The desktop's own texts in the current language, kept apart from the portal's table.
    const Translations& escritorio() const;

    // Changes, announces and stores the language; an unsupported code is ignored.
    Task<> setIdioma(std::string code);

    // The operating system's language when supported, else "es".
    static std::string idiomaDelSistema();

private:
    std::string _idioma;
};

// The text of a key in a map, or the empty text when the map lacks it.
inline std::string_view texto(const Translations& t, std::string_view key) {
    auto it = t.find(key);
    return it == t.end() ? std::string_view() : it->second;
}

// The text with each placeholder (such as "{nombre}") replaced by its value, in one pass, so that a
// value is never read as a placeholder.
std::string rellenar(std::string_view texto,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> valores);

inline std::string rellenar(std::string_view texto, std::string_view marca,
                            std::string_view valor) {
    return rellenar(texto, {{marca, valor}});
}

} // namespace quelvaris
