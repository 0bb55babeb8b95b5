#include "providers/propietario_provider.h"

namespace quelvaris {

void PropietarioProvider::buscar(std::string texto) {
    struct Pendiente {
        PropietarioProvider* self;
        std::string texto;
    };
    _temporizador = SourceHandle(g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(esperaBusqueda.count()),
        [](gpointer data) {
            auto* pendiente = static_cast<Pendiente*>(data);
            auto& self = *pendiente->self;
            self._temporizador.forget();
            self._busqueda = std::move(pendiente->texto);
            self._pagina = 1;
            self.notifyListeners();
            return G_SOURCE_REMOVE;
        },
        new Pendiente{this, std::move(texto)},
        [](gpointer data) { delete static_cast<Pendiente*>(data); }));
}

} // namespace quelvaris
