#pragma once
#include <gtkmm.h>

namespace quelvaris {

// Keyboard focus follows the stacked layers of an overlay (its main child and the overlays above
// it): only the topmost visible layer can take the focus, so nothing under a modal layer receives
// keys, and that layer takes it.

// The widget that takes the focus when `capa` comes to the top; without one the layer's first
// control in Tab order does. An overlay as `foco` passes the focus on to its own topmost layer.
// `foco` lies inside `capa` for as long as the layer lives.
void setFocoDeCapa(Gtk::Widget& capa, Gtk::Widget& foco);

// Lets only the topmost layer of `capas` take the focus and gives it the focus. Called whenever a
// layer comes or goes.
void enfocarCapaSuperior(Gtk::Overlay& capas);

} // namespace quelvaris
