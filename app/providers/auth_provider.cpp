#include "providers/auth_provider.h"

#include "core/platform.h"

namespace quelvaris {

AuthProvider::AuthProvider() : _apiService(ApiService::instance()) {
    // The service outlives the provider: an expiry after the provider is gone does nothing.
    _apiService.onTokenExpired = [this, alive = _lifetime.alive()] {
        if (alive)
            detach(_onTokenExpired());
    };
}

Task<> AuthProvider::_onTokenExpired() {
    auto alive = _lifetime.alive();
    co_await plugins().preferences->remove("auth_token");
    if (!alive)
        co_return;
    _usuario.reset();
    notifyListeners();
}

} // namespace quelvaris
