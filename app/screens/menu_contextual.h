#pragma once
#include <webkit/webkit.h>

#include "core/signal.h"

namespace quelvaris {

// Takes out of a view's context menu what cannot work in this app: items that open another window
// (the app has no browser windows), "Open Link" (it would go round the portal's link handling) and
// the inspector. Separators left at an end or twice in a row go with them.
[[nodiscard]] SignalConnection limpiarMenuContextual(WebKitWebView* vista);

} // namespace quelvaris
