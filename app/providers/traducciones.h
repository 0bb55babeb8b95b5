#pragma once
// The constant translation table, built into the library from providers/traducciones.tsv.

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

} // namespace quelvaris
