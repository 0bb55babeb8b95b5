#pragma once
#include <gtkmm.h>
#include <webkit/webkit.h>

namespace quelvaris {

// Tab past the page's last control (Shift+Tab before its first) moves the focus on to the app's
// next control, as it would from any other widget; left to itself the engine moves it twice, and
// the keyboard could never reach a button beside the page.
void instalarSalidaConTab(Gtk::Widget& sobre, WebKitWebView* vista);

} // namespace quelvaris
