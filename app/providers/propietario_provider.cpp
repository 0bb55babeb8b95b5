#include "providers/propietario_provider.h"

namespace quelvaris {

void PropietarioProvider::buscar(std::string texto) {
    _temporizador =
        SourceHandle::timeout(esperaBusqueda, [this, texto = std::move(texto)]() mutable {
            _busqueda = std::move(texto);
            // Listeners see the search as applied, no longer pending.
            _temporizador.remove();
            _pagina = 1;
            notifyListeners();
        });
}

} // namespace quelvaris
