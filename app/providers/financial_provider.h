/*
 * Holds one community's finances as read through the API client: expense, income, account, entry
 * and unpaid-invoice lists, a balance, a loading flag and an error. All start empty, zero or
 * unset, and the getters hand out const references valid while the provider lives. As a
 * ChangeNotifier it is what listeners would watch for changes to these values.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/change_notifier.h"
#include "models/cuenta.h"
#include "models/factura_pendiente.h"
#include "models/gasto_ingreso.h"
#include "services/api_service.h"

namespace quelvaris {

// A community's income, expenses, accounts and unpaid invoices.
class FinancialProvider : public ChangeNotifier {
public:
    FinancialProvider() : _apiService(ApiService::instance()) {}

    const std::vector<Gasto>& gastos() const { return _gastos; }
    const std::vector<Ingreso>& ingresos() const { return _ingresos; }
    const std::vector<Cuenta>& cuentas() const { return _cuentas; }
    const std::vector<Movimiento>& movimientos() const { return _movimientos; }
    const std::vector<FacturaPendiente>& facturasPendientes() const { return _facturasPendientes; }
    double saldo() const { return _saldo; }
    bool cargando() const { return _cargando; }
    const std::optional<std::string>& error() const { return _error; }

private:
    // The reference ApiService::instance returns, taken once at construction.
    ApiService& _apiService;
    std::vector<Gasto> _gastos;
    std::vector<Ingreso> _ingresos;
    std::vector<Cuenta> _cuentas;
    std::vector<Movimiento> _movimientos;
    std::vector<FacturaPendiente> _facturasPendientes;
    double _saldo = 0.0;
    bool _cargando = false;
    std::optional<std::string> _error;
};

} // namespace quelvaris
