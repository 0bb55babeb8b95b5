/*
 * Names each property-use filter value as text, prefixed by the enum's name.
 */
#include "providers/edificio_provider.h"

namespace quelvaris {

std::string_view toString(FiltroUsoPropiedad filtro) {
    switch (filtro) {
    case FiltroUsoPropiedad::todas:
        return "FiltroUsoPropiedad.todas";
    case FiltroUsoPropiedad::vivienda:
        return "FiltroUsoPropiedad.vivienda";
    case FiltroUsoPropiedad::local:
        return "FiltroUsoPropiedad.local";
    case FiltroUsoPropiedad::garaje:
        return "FiltroUsoPropiedad.garaje";
    case FiltroUsoPropiedad::trastero:
        return "FiltroUsoPropiedad.trastero";
    }
    // Reached only for a value outside the five enumerators, which gives an empty view.
    return {};
}

} // namespace quelvaris
