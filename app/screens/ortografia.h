#pragma once
#include <string>

namespace quelvaris {

// Checks the spelling in the views' text fields in the language of the interface ("es", "en" or
// "it"); called again on every change of language.
void aplicarOrtografia(const std::string& idioma);

} // namespace quelvaris
