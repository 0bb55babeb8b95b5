#pragma once
#include <gtkmm.h>

#include "core/provider_scope.h"
#include "core/task.h"

namespace quelvaris {

// Checks for an update once and, when one is offered, shows the update dialog as a modal layer on
// `capas` (the portal screen's layers). Never fails.
Task<> comprobarActualizaciones(Gtk::Overlay& capas, ProviderScope& scope);

} // namespace quelvaris
