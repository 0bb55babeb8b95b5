/*
 * Holds the banks and bank accounts read through the shared API client, with a loading flag; the
 * lists start empty and the getters hand out references into the provider.
 */
#pragma once
#include <vector>

#include "core/change_notifier.h"
#include "models/cuenta.h"
#include "services/api_service.h"

namespace quelvaris {

// Banks and the communities' bank accounts.
class BancoProvider : public ChangeNotifier {
public:
    BancoProvider() : _apiService(ApiService::instance()) {}

    const std::vector<Banco>& bancos() const { return _bancos; }
    const std::vector<CuentaBanco>& cuentas() const { return _cuentas; }
    bool cargando() const { return _cargando; }

private:
    ApiService& _apiService;
    std::vector<Banco> _bancos;
    std::vector<CuentaBanco> _cuentas;
    bool _cargando = false;
};

} // namespace quelvaris
