#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/change_notifier.h"
#include "models/comunidad.h"
#include "services/api_service.h"

namespace quelvaris {

// The communities the user manages and the one being worked on.
class ComunidadProvider : public ChangeNotifier {
public:
    ComunidadProvider() : _apiService(ApiService::instance()) {}

    const std::vector<Comunidad>& comunidades() const { return _comunidades; }
    const std::optional<Comunidad>& seleccionada() const { return _seleccionada; }
    bool cargando() const { return _cargando; }
    const std::optional<std::string>& error() const { return _error; }
    // Communities ticked for a bulk action, by id.
    const std::set<int>& marcadas() const { return _marcadas; }

private:
    ApiService& _apiService;
    std::vector<Comunidad> _comunidades;
    std::optional<Comunidad> _seleccionada;
    bool _cargando = false;
    std::optional<std::string> _error;
    std::set<int> _marcadas;
};

} // namespace quelvaris
