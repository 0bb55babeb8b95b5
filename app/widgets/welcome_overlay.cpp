#include "widgets/welcome_overlay.h"

#include "core/platform.h"

namespace quelvaris {

// Stand-in until the welcome overlay is built: nothing is shown and the welcome is never due.
WelcomeOverlay::WelcomeOverlay(ProviderScope& scope, std::function<void()> onCerrar)
    : _scope(scope), _onCerrar(std::move(onCerrar)) {}

Task<bool> WelcomeOverlay::pendiente() { co_return false; }

Task<> WelcomeOverlay::marcarVista() {
    co_await plugins().preferences->setBool("welcome_shown", true);
}

} // namespace quelvaris
