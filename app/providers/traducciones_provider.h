#pragma once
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

// The text with each of its `marca` placeholders (such as "{nombre}") replaced by `valor`.
inline std::string rellenar(std::string_view texto, std::string_view marca,
                            std::string_view valor) {
    std::string out(texto);
    for (auto at = out.find(marca); at != std::string::npos;
         at = out.find(marca, at + valor.size()))
        out.replace(at, marca.size(), valor);
    return out;
}

} // namespace quelvaris
