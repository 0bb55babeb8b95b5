#pragma once
#include <string>
#include <string_view>

#include "providers/traducciones.h"

namespace quelvaris {

// Our own page for a main-frame load that failed, in the given language's texts, with the title and
// description of the given keys; its button loads the failed address again.
std::string paginaError(const Translations& t, std::string_view url,
                        std::string_view titulo = "error_sin_conexion",
                        std::string_view descripcion = "error_sin_conexion_desc");

} // namespace quelvaris
