#pragma once
#include <functional>
#include <string>

#include <webkit/webkit.h>

#include "core/signal.h"

namespace quelvaris {

// The engine drops a page's request for a new window (a target such as "_new" or "_BLANK", a frame
// name that does not exist) unless someone answers it. This follows such a request in the view
// that asked; with a window action, an address on another host goes to it instead, as a leaving
// link does.
[[nodiscard]] SignalConnection seguirVentanasNuevas(WebKitWebView* vista,
                                                    std::function<void(std::string)> onVentana);

} // namespace quelvaris
