#pragma once
#include <optional>

#include <nlohmann/json.hpp>

#include "core/change_notifier.h"
#include "core/task.h"
#include "services/api_service.h"

namespace quelvaris {

// The signed-in session. Creating it ties the API client's session expiry to `_onTokenExpired`.
class AuthProvider : public ChangeNotifier {
public:
    AuthProvider();

    const std::optional<nlohmann::json>& usuario() const { return _usuario; }
    bool cargando() const { return _cargando; }
    const std::optional<std::string>& error() const { return _error; }
    bool requiereVerificacion() const { return _requiereVerificacion; }

private:
    // Forgets the stored token and the session, then tells the listeners. A store failure stops it
    // before anything changes.
    Task<> _onTokenExpired();

    ApiService& _apiService;
    std::optional<nlohmann::json> _usuario;
    bool _cargando = false;
    std::optional<std::string> _error;
    bool _requiereVerificacion = false;
    Lifetime _lifetime;
};

} // namespace quelvaris
