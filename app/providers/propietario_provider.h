#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "core/change_notifier.h"
#include "core/signal.h"
#include "models/propietario.h"
#include "services/api_service.h"

namespace quelvaris {

// Owners, a page at a time, filtered by a search text.
class PropietarioProvider : public ChangeNotifier {
public:
    // How long typing must pause before a search applies.
    static constexpr std::chrono::milliseconds esperaBusqueda{400};

    PropietarioProvider() : _apiService(ApiService::instance()) {}

    const std::vector<Propietario>& propietarios() const { return _propietarios; }
    bool cargando() const { return _cargando; }
    int pagina() const { return _pagina; }
    int totalPaginas() const { return _totalPaginas; }
    const std::string& busqueda() const { return _busqueda; }
    bool busquedaPendiente() const { return _temporizador.active(); }

    // Applies the text once typing pauses, from the first page; a newer text replaces a pending
    // one.
    void buscar(std::string texto);

private:
    ApiService& _apiService;
    std::vector<Propietario> _propietarios;
    bool _cargando = false;
    int _pagina = 1;
    int _totalPaginas = 1;
    std::string _busqueda;
    // Removed with the provider, so a pending search never runs on a provider that is gone.
    SourceHandle _temporizador;
};

} // namespace quelvaris
