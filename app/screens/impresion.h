#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <adwaita.h>
#include <webkit/webkit.h>

#include "core/provider_scope.h"
#include "core/task.h"

namespace quelvaris {

// One print request from a page: either a PDF document or the address of the page that asked.
struct Impresion {
    std::optional<std::vector<std::uint8_t>> pdf;
    std::optional<std::string> url;

    // Reads a print message; nothing when it is no print request. Takes the text by value so that a
    // large PDF is decoded in place rather than copied.
    static std::optional<Impresion> desde(std::string mensaje);
};

// What printing needs of the portal screen.
struct PrintTarget {
    WebKitWebView* view;      // the portal view, for page prints
    AdwToastOverlay* notices; // the notice bar, or null
    ProviderScope& scope;     // for the translations
    Alive alive;              // whether the screen is still shown
};

// Handles one print message from a page.
Task<> imprimir(std::string mensaje, PrintTarget target);

} // namespace quelvaris
