#pragma once
#include <functional>

#include <gtkmm.h>

#include "core/provider_scope.h"
#include "core/task.h"

namespace quelvaris {

// The first-run welcome: language buttons and the start button.
class WelcomeOverlay : public Gtk::Box {
public:
    WelcomeOverlay(ProviderScope& scope, std::function<void()> onCerrar);

    // Whether the welcome is still due (nothing or false stored under "welcome_shown").
    static Task<bool> pendiente();
    // Stores that the welcome was seen.
    static Task<> marcarVista();

private:
    ProviderScope& _scope;
    std::function<void()> _onCerrar;
};

} // namespace quelvaris
