#pragma once
#include <functional>

#include <gtkmm.h>

#include "core/provider_scope.h"
#include "core/task.h"

namespace quelvaris {

// Ends the application with exit status 0.
void salirDeLaAplicacion();

// Checks for an update once and, when one is offered, shows the update dialog as a modal layer on
// `capas` (the portal screen's layers); completes when the dialog has closed. Never fails. `salir`
// ends the application once the installer has been handed over.
Task<> comprobarActualizaciones(Gtk::Overlay& capas, ProviderScope& scope,
                                std::function<void()> salir = salirDeLaAplicacion);

} // namespace quelvaris
