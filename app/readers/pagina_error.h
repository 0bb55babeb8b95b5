#pragma once
#include <string>
#include <string_view>

#include "providers/traducciones.h"

namespace quelvaris {

// Our own page for a main-frame load that failed, in the given language's texts; its button loads
// the failed address again.
std::string paginaError(const Translations& t, std::string_view url);

} // namespace quelvaris
