#pragma once
#include <string>

#include <adwaita.h>
#include <webkit/webkit.h>

#include "core/provider_scope.h"
#include "core/task.h"
#include "readers/impresion_mensaje.h"

namespace quelvaris {

// What printing needs of the portal screen.
struct PrintTarget {
    WebKitWebView* view;      // the portal view, for page prints
    AdwToastOverlay* notices; // the notice bar, or null
    ProviderScope& scope;     // for the translations
    Alive alive;              // whether the screen is still shown
};

// Handles one print message from a page.
Task<> imprimir(GCharPtr mensaje, PrintTarget target);

} // namespace quelvaris
