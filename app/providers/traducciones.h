#pragma once
// The constant text tables, built into the library: the portal's translation table
// (providers/traducciones.tsv, a fixed key set) and the desktop's own texts that it lacks
// (providers/textos_escritorio.tsv).

#include <array>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace quelvaris {

using Translations = std::unordered_map<std::string_view, std::string_view>;

struct TablaTraducciones {
    // Exactly three languages, in the order "es", "en", "it".
    std::array<std::pair<std::string_view, Translations>, 3> idiomas;

    // The map of a language, or nullptr when the table has none for it.
    const Translations* find(std::string_view idioma) const {
        for (auto& [code, map] : idiomas)
            if (code == idioma)
                return &map;
        return nullptr;
    }
};

const TablaTraducciones& traducciones();
const TablaTraducciones& tablaEscritorio();

} // namespace quelvaris
