#pragma once
// Real key presses: the X server delivers them to the window as a user's keyboard would.

#include <string>

#include <gtkmm.h>

namespace quelvaris::testing {

// Gives the window the X input focus and presses the keys, in xdotool's names ("Tab", "ctrl+p",
// "space"), one after the other; returns once all have been delivered and handled.
void teclas(Gtk::Window& ventana, const std::string& secuencia);

// Types the text into whatever has the focus.
void escribir(Gtk::Window& ventana, const std::string& texto);

} // namespace quelvaris::testing
