#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/change_notifier.h"
#include "models/edificio.h"
#include "services/api_service.h"

namespace quelvaris {

// What the properties of a building are used for, as a list filter.
enum class FiltroUsoPropiedad { todas, vivienda, local, garaje, trastero };

// "FiltroUsoPropiedad." followed by the value's name.
std::string_view toString(FiltroUsoPropiedad filtro);

// Buildings and their properties.
class EdificioProvider : public ChangeNotifier {
public:
    EdificioProvider() : _apiService(ApiService::instance()) {}

    const std::vector<Edificio>& edificios() const { return _edificios; }
    bool cargando() const { return _cargando; }
    const std::optional<std::string>& error() const { return _error; }
    const std::string& busqueda() const { return _busqueda; }
    FiltroUsoPropiedad filtroUso() const { return _filtroUso; }
    // Properties per use, by the use's name.
    const std::map<std::string, int>& propiedadesPorUso() const { return _propiedadesPorUso; }
    // Buildings shown unfolded and buildings ticked for a bulk action, by id.
    const std::set<int>& desplegados() const { return _desplegados; }
    const std::set<int>& marcados() const { return _marcados; }

private:
    ApiService& _apiService;
    std::vector<Edificio> _edificios;
    bool _cargando = false;
    std::optional<std::string> _error;
    std::string _busqueda;
    FiltroUsoPropiedad _filtroUso = FiltroUsoPropiedad::todas;
    std::map<std::string, int> _propiedadesPorUso;
    std::set<int> _desplegados;
    std::set<int> _marcados;
};

} // namespace quelvaris
