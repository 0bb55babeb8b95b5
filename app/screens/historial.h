#pragma once
#include <gtkmm.h>
#include <webkit/webkit.h>

namespace quelvaris {

// Alt+Left / Alt+Right, the keyboard's Back and Forward keys and the mouse's back and forward
// buttons go back and forward in the view's history while the pointer or the focus is over `sobre`.
void instalarHistorial(Gtk::Widget& sobre, WebKitWebView* vista);

} // namespace quelvaris
